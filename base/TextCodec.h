// The machine's 8-bit text encoding: the locale's character set on Unix, the
// ANSI code page on Windows. Fields hold bytes in it; boxes show the decoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace base {

class TextCodec {
public:
    // How characters are laid out in bytes, as far as finding where one ends.
    enum class Structure {
        Utf8,
        DoubleByte, // a lead byte takes one trail byte (GBK, Big5, EUC-KR...)
        ShiftJis, // as DoubleByte, with its own lead bytes
        Gb18030, // as DoubleByte, plus four-byte sequences
        SingleByte, // every byte is a character
    };

    // The codec of this process's locale as it stands now (after the
    // application object has set it).
    static TextCodec forLocale();

    // A codec by its name as the C library or ICU spells it ("UTF-8", "GBK").
    // An unknown name gives UTF-8.
    explicit TextCodec(const QByteArray &name);
    TextCodec(const TextCodec &other)
        : TextCodec(other.m_name)
    {
    }
    TextCodec &operator=(const TextCodec &) = delete;

    QByteArray name() const { return m_name; }

    // Characters the encoding cannot hold come out as its substitute ('?');
    // where lost is given, it lists them, each once, in the order met.
    QByteArray encode(QStringView text, QString *lost = nullptr) const;
    // Stateless: bytes that form no character come out as U+FFFD.
    QString decode(QByteArrayView bytes) const;
    // Appends the decoding of bytes to text.
    void decodeAppend(QByteArrayView bytes, QString &text) const;

    // The length of the longest prefix of bytes, which must begin on a character
    // boundary, that ends on one: what follows it is the beginning of a
    // character whose remaining bytes have not been seen yet.
    qsizetype completePrefix(QByteArrayView bytes) const;

private:
    QString unrepresentable(QStringView text) const;
    // What the encoder gives for text, and whether it said it could not.
    QByteArray encodeOnce(QStringView text, bool *failed) const;

    QByteArray m_name;
    Structure m_structure;
    // The code page that this codec converts through the system itself (on
    // Windows the ANSI one, or another the system has); 0 for none.
    unsigned m_systemCodePage = 0;
    bool m_otherCodePage = false; // not the system's own: no QStringConverter for it
    mutable QStringEncoder m_encoder;
    mutable QStringDecoder m_decoder;
};

// Decodes a stream of bytes that arrives in pieces: a character split across two
// pieces comes out whole once its last byte is in.
class StreamDecoder {
public:
    explicit StreamDecoder(const TextCodec &codec)
        : m_codec(codec)
    {
    }

    // Appends to text the characters completed by bytes.
    void decodeAppend(QByteArrayView bytes, QString &text);
    QString decode(QByteArrayView bytes);

    // The bytes of a character begun but not finished.
    const QByteArray &pending() const { return m_pending; }
    void reset() { m_pending.clear(); }

    const TextCodec &codec() const { return m_codec; }

private:
    TextCodec m_codec;
    QByteArray m_pending;
};

} // namespace base
