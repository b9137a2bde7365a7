<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CTAMRIVODlg</name>
    <message>
        <source>%1中的字符“%2”无法用本机的文字编码（%3）写出，没有发送。
请删去或换掉这些字符后再试。</source>
        <translation>The characters “%2” in %1 cannot be written in this computer’s text encoding (%3); nothing was sent.
Remove or replace them and try again.</translation>
    </message>
    <message>
        <source>Esc 停止了“%1”；再按 Esc 关闭控制台</source>
        <translation>Esc stopped &quot;%1&quot;; Esc again closes the console</translation>
    </message>
    <message>
        <source>上次启动时重新打开窗口没有完成，这次没有重新打开它们：需要时从窗口菜单打开</source>
        <translation>Reopening the windows did not finish at the last start, so they were not reopened this time: open them from the window menu when you need them</translation>
    </message>
    <message>
        <source>发送（%1）</source>
        <translation>Send (%1)</translation>
    </message>
</context>
<context>
    <name>Capture</name>
    <message>
        <source>记录文件“%1”写入失败：%2
记录已停止；接收窗口照常接收。</source>
        <translation>Writing the capture file “%1” failed: %2
The capture has stopped; the receive window goes on receiving.</translation>
    </message>
    <message>
        <source>记录文件“%1”已被删除或被另一个文件替换，记录已停止；此后接收的内容不再记录到文件。</source>
        <translation>The capture file “%1” was deleted or replaced by another file, and the capture has stopped; what arrives from now on is not captured.</translation>
    </message>
    <message>
        <source>记录文件“%1”所在的磁盘已有 %2 秒没有写完；记录仍在进行，接收窗口照常接收。</source>
        <translation>The disk of the capture file “%1” has not finished a write for %2 seconds; the capture goes on, and so does the receive window.</translation>
    </message>
</context>
<context>
    <name>CaptureFile</name>
    <message>
        <source>%1，进程 %2</source>
        <translation>%1, process %2</translation>
    </message>
    <message>
        <source>未知程序</source>
        <translation>an unknown program</translation>
    </message>
    <message>
        <source>无法记录到“%1”：它不是普通文件（是管道、设备或文件夹）。记录只写入普通文件，请另选一个文件。</source>
        <translation>Cannot capture into “%1”: it is not a regular file (it is a pipe, a device or a folder). A capture writes only regular files; please choose another file.</translation>
    </message>
    <message>
        <source>无法记录到文件“%1”：%2</source>
        <translation>Cannot capture into the file “%1”: %2</translation>
    </message>
    <message>
        <source>无法记录到文件“%1”：另一个程序（%2）正在记录到这个文件，两处同时写入会把行混在一起。请另选一个文件。</source>
        <translation>Cannot capture into the file “%1”: another program (%2) is capturing into it, and two writers would mix their lines. Please choose another file.</translation>
    </message>
    <message>
        <source>无法记录到文件“%1”：另一个程序正在使用这个文件，两处同时写入会把行混在一起。请另选一个文件。</source>
        <translation>Cannot capture into the file “%1”: another program is using it, and two writers would mix their lines. Please choose another file.</translation>
    </message>
    <message>
        <source>无法记录到“%1”：它不是普通文件（是管道或设备）。记录只写入普通文件，请另选一个文件。</source>
        <translation>Cannot capture into “%1”: it is not a regular file (it is a pipe or a device). A capture writes only regular files; please choose another file.</translation>
    </message>
</context>
<context>
    <name>PortDirectory</name>
    <message>
        <source>COM%1：没有设备（原来的 %2 已不存在）</source>
        <translation>COM%1: no device (%2, which it was, is gone)</translation>
    </message>
    <message>
        <source>COM%1：没有设备</source>
        <translation>COM%1: no device</translation>
    </message>
    <message>
        <source>，由链接 %1 指定</source>
        <translation>, named by the link %1</translation>
    </message>
    <message>
        <source>（%1 已不存在）</source>
        <translation>(%1 is gone)</translation>
    </message>
    <message>
        <source>（链接）</source>
        <translation>(link)</translation>
    </message>
</context>
<context>
    <name>Selectors</name>
    <message>
        <source>%1没有选中列表中的项：“%2”不是列表中的值。
请从列表中选择一项。</source>
        <translation>%1 has no item of its list selected: “%2” is not one of its values.
Please choose an item from the list.</translation>
    </message>
    <message>
        <source>%1中选中的项“%2”没有对应的值。</source>
        <translation>The item “%2” selected in %1 stands for no value.</translation>
    </message>
    <message>
        <source>“串口控制”中的“串口号”</source>
        <translation>“Port” in “Serial port”</translation>
    </message>
    <message>
        <source>“串口控制”中的“波特率”</source>
        <translation>“Baud” in “Serial port”</translation>
    </message>
    <message>
        <source>“串口控制”中的“数据位”</source>
        <translation>“Data” in “Serial port”</translation>
    </message>
    <message>
        <source>“串口控制”中的“停止位”</source>
        <translation>“Stop” in “Serial port”</translation>
    </message>
    <message>
        <source>“配置ZigBee”中的“串口通道”</source>
        <translation>“UART” in “ZigBee module”</translation>
    </message>
    <message>
        <source>“配置ZigBee”中的“波特率”</source>
        <translation>“Baud” in “ZigBee module”</translation>
    </message>
    <message>
        <source>“配置ZigBee”中的“流控制”</source>
        <translation>“Flow” in “ZigBee module”</translation>
    </message>
    <message>
        <source>“配置ZigBee”中的“信道”</source>
        <translation>“Ch.” in “ZigBee module”</translation>
    </message>
</context>
<context>
    <name>SendHistory</name>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>有 %1 字节，超过历史记录应有的大小</source>
        <translation>has %1 bytes, more than a history can have</translation>
    </message>
    <message>
        <source>内容已损坏</source>
        <translation>is damaged</translation>
    </message>
    <message>
        <source>发送历史文件“%1”%2，已移到“%3”；历史从空开始。</source>
        <translation>The send history file “%1” %2 and was moved to “%3”; the history starts empty.</translation>
    </message>
    <message>
        <source>发送历史文件“%1”%2，也无法移开；本次的历史不会保存。</source>
        <translation>The send history file “%1” %2 and cannot be moved away either; this run’s history will not be saved.</translation>
    </message>
</context>
<context>
    <name>commands</name>
    <message>
        <source>CRC 的宽度须为 8、16 或 32 位，不是 %1</source>
        <translation>A CRC&apos;s width must be 8, 16 or 32 bits, not %1</translation>
    </message>
    <message>
        <source>CRC 的多项式、初始值和结果异或值须在 %1 位之内，多项式须为奇数</source>
        <translation>A CRC&apos;s polynomial, initial value and final XOR must fit in %1 bits, and the polynomial must be odd</translation>
    </message>
    <message>
        <source>校验的范围（from %1，to %2）不在 %3 字节的命令之内</source>
        <translation>the checksum&apos;s range (from %1, to %2) is not within the command of %3 bytes</translation>
    </message>
</context>
<context>
    <name>console</name>
    <message>
        <source>有 %1 字节，远超设置应有的大小</source>
        <translation>has %1 bytes, far more than settings can have</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>设置文件“%1”%2，无法读取，也无法移开；本次以默认设置运行，所做的选择不会被记住。</source>
        <translation>The settings file “%1” %2, cannot be read and cannot be moved away; this run uses the default settings, and the choices made in it will not be remembered.</translation>
    </message>
    <message>
        <source>设置文件“%1”%2，已移到“%3”；本次以默认设置运行。</source>
        <translation>The settings file “%1” %2 and was moved to “%3”; this run uses the default settings.</translation>
    </message>
    <message>
        <source>没有写入</source>
        <translation>not written</translation>
    </message>
    <message>
        <source>%1；没有读回</source>
        <translation>%1; not read back</translation>
    </message>
    <message>
        <source>%1；模块报告的仍是 %2</source>
        <translation>%1; the module still reports %2</translation>
    </message>
    <message>
        <source>串口（通道、波特率、流控制）</source>
        <translation>UART (channel, baud rate, flow control)</translation>
    </message>
    <message>
        <source>信道</source>
        <translation>Ch.</translation>
    </message>
    <message>
        <source>PAN ID</source>
        <translation>PAN ID</translation>
    </message>
    <message>
        <source>串口通道 %1 不是模块可用的值（0 或 1）</source>
        <translation>UART channel %1 is not a value the module takes (0 or 1)</translation>
    </message>
    <message>
        <source>波特率 %1 不是模块可用的值（9600、19200、38400、57600、115200）</source>
        <translation>Baud rate %1 is not a value the module takes (9600, 19200, 38400, 57600, 115200)</translation>
    </message>
    <message>
        <source>流控制 %1 不是模块可用的值（0 或 1）</source>
        <translation>Flow control %1 is not a value the module takes (0 or 1)</translation>
    </message>
    <message>
        <source>信道 %1 不在 11-16 之内</source>
        <translation>Channel %1 is not within 11-16</translation>
    </message>
    <message>
        <source>PAN ID“%1”不在 0x0000-0x3FFE 之内</source>
        <translation>PAN ID &quot;%1&quot; is not within 0x0000-0x3FFE</translation>
    </message>
    <message>
        <source>内容不是一个 JSON 对象</source>
        <translation>its content is not one JSON object</translation>
    </message>
    <message>
        <source>模块配置文件的版本 %1 是较新的控制台写的，这个控制台只能读版本 1 至 %2</source>
        <translation>The module profile&apos;s version %1 was written by a newer console; this console reads versions 1 to %2</translation>
    </message>
    <message>
        <source>模块配置文件缺少设置，或设置不是数字：需要 uartChannel、baudRate、flowControl、channel（整数）和 panId（如“0x2000”）</source>
        <translation>The module profile lacks a setting, or a setting is not a number: it needs uartChannel, baudRate, flowControl, channel (whole numbers) and panId (such as &quot;0x2000&quot;)</translation>
    </message>
    <message>
        <source>模块配置文件中的设置模块不会接受：%1</source>
        <translation>The module would not take the profile&apos;s settings: %1</translation>
    </message>
    <message>
        <source>命令中的字符“%1”无法用本机的文字编码（%2）写出，没有发送。</source>
        <translation>The characters &quot;%1&quot; of the command cannot be written in this machine&apos;s text encoding (%2): nothing was sent.</translation>
    </message>
    <message>
        <source>命令的校验无法计算：%1</source>
        <translation>The command&apos;s checksum cannot be computed: %1</translation>
    </message>
    <message>
        <source>正则表达式“%1”无效：%2</source>
        <translation>The regular expression &quot;%1&quot; is not valid: %2</translation>
    </message>
    <message>
        <source>命令“%1”没有步骤。</source>
        <translation>The command &quot;%1&quot; has no steps.</translation>
    </message>
    <message>
        <source>定时发送只用于只有一个发送步骤的命令；“%1”是一个序列，请用它的重复次数和等待步骤。</source>
        <translation>Periodic send is for a command of one send step; &quot;%1&quot; is a sequence: use its repeat count and wait steps.</translation>
    </message>
    <message>
        <source>定时发送的间隔至少 %1 毫秒。</source>
        <translation>The period of a periodic send is at least %1 ms.</translation>
    </message>
    <message>
        <source>重复到停止的命令“%1”至少要有一个等待步骤，否则它会不停地写。</source>
        <translation>The command &quot;%1&quot; repeats until stopped and needs at least one wait step, or it would write without pause.</translation>
    </message>
    <message>
        <source>命令文件</source>
        <translation>a command file</translation>
    </message>
    <message>
        <source>文件太大（%1 字节），不是%2</source>
        <translation>The file is too big (%1 bytes) to be %2</translation>
    </message>
    <message>
        <source>不是%1：%2</source>
        <translation>Not %1: %2</translation>
    </message>
    <message>
        <source>不是%1：缺少“format”: “%2”</source>
        <translation>Not %1: &quot;format&quot;: &quot;%2&quot; is missing</translation>
    </message>
    <message>
        <source>模块配置文件</source>
        <translation>a module profile</translation>
    </message>
    <message>
        <source>命令的十六进制“%1”中第 %2 个字符“%3”不是十六进制数字，没有发送。</source>
        <translation>Character %2 (&quot;%3&quot;) of the command&apos;s hex &quot;%1&quot; is not a hex digit; nothing was sent.</translation>
    </message>
    <message>
        <source>命令的十六进制“%1”有 %2 个十六进制数字，是奇数个，最后一个字节不完整，没有发送。</source>
        <translation>The command&apos;s hex &quot;%1&quot; has %2 hex digits, an odd count, so its last byte is incomplete; nothing was sent.</translation>
    </message>
    <message>
        <source>模块配置文件的“version”应是 1 至 %1 的整数，不是 %2</source>
        <translation>the module profile&apos;s &quot;version&quot; should be a whole number from 1 to %1, not %2</translation>
    </message>
</context>
<context>
    <name>console::CaptureControl</name>
    <message>
        <source>记录到文件(&amp;G)…</source>
        <translation>Capture to &amp;File…</translation>
    </message>
    <message>
        <source>停止记录(&amp;K)</source>
        <translation>Stop Capture (&amp;K)</translation>
    </message>
    <message>
        <source>记录时带时间(&amp;W)</source>
        <translation>Capture &amp;With Times</translation>
    </message>
    <message>
        <source>记录到文件</source>
        <translation>Capture to File</translation>
    </message>
    <message>
        <source>记录文件 (*.log *.txt);;所有文件 (*)</source>
        <translation>Capture files (*.log *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>正在记录到 %1</source>
        <translation>Capturing to %1</translation>
    </message>
    <message>
        <source>记录</source>
        <comment>file name</comment>
        <translation>capture</translation>
    </message>
</context>
<context>
    <name>console::CommandFile</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>缺少“%1”</source>
        <translation>&quot;%1&quot; is missing</translation>
    </message>
    <message>
        <source>“%1”应是 %2 到 %3 之间的整数</source>
        <translation>&quot;%1&quot; must be a whole number from %2 to %3</translation>
    </message>
    <message>
        <source>校验“kind”应是 sum8、xor8、crc8、crc16-modbus、crc16-ccitt-false、crc32 或 crc</source>
        <translation>a checksum&apos;s &quot;kind&quot; must be sum8, xor8, crc8, crc16-modbus, crc16-ccitt-false, crc32 or crc</translation>
    </message>
    <message>
        <source>校验“form”应是 big、little 或 hex</source>
        <translation>a checksum&apos;s &quot;form&quot; must be big, little or hex</translation>
    </message>
    <message>
        <source>校验的位数 %1 不可用（8、16 或 32）</source>
        <translation>a checksum width of %1 is not offered (8, 16 or 32)</translation>
    </message>
    <message>
        <source>“%1”超过 %2 个字符</source>
        <translation>&quot;%1&quot; is longer than %2 characters</translation>
    </message>
    <message>
        <source>“%1”应是文本</source>
        <translation>&quot;%1&quot; must be text</translation>
    </message>
    <message>
        <source>“lineEnd”应是 none、CR、LF 或 CRLF</source>
        <translation>&quot;lineEnd&quot; must be none, CR, LF or CRLF</translation>
    </message>
    <message>
        <source>步骤应有“send”“sendHex”“waitMs”或“expect”之一</source>
        <translation>a step needs one of &quot;send&quot;, &quot;sendHex&quot;, &quot;waitMs&quot; or &quot;expect&quot;</translation>
    </message>
    <message>
        <source>这是较新版本（%1）的命令文件，本程序只读得懂版本 %2</source>
        <translation>This command file is of a newer version (%1); this program reads version %2</translation>
    </message>
    <message>
        <source>“commands”应是一个列表</source>
        <translation>&quot;commands&quot; must be a list</translation>
    </message>
    <message>
        <source>命令多于 %1 条</source>
        <translation>more than %1 commands</translation>
    </message>
    <message>
        <source>第 %1 条命令</source>
        <translation>command %1</translation>
    </message>
    <message>
        <source>应是一个有名称（最多 200 个字符）的对象</source>
        <translation>must be an object with a name (at most 200 characters)</translation>
    </message>
    <message>
        <source>命令“%1”</source>
        <translation>command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>步骤多于 %1 个</source>
        <translation>more than %1 steps</translation>
    </message>
    <message>
        <source>命令“%1”的第 %2 步</source>
        <translation>step %2 of command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>应是一个对象</source>
        <translation>must be an object</translation>
    </message>
</context>
<context>
    <name>console::CommandList</name>
    <message>
        <source>命令文件“%1”无法读取（%2），已移到“%3”；命令面板从空开始。</source>
        <translation>The command file &quot;%1&quot; could not be read (%2) and was moved to &quot;%3&quot;; the command panel starts empty.</translation>
    </message>
    <message>
        <source>命令文件“%1”无法读取（%2），也无法移开；本次的命令不会保存。</source>
        <translation>The command file &quot;%1&quot; could not be read (%2), nor moved aside; this run&apos;s commands will not be kept.</translation>
    </message>
    <message>
        <source>“%1”不是普通文件</source>
        <translation>&quot;%1&quot; is not a regular file</translation>
    </message>
</context>
<context>
    <name>console::CommandPanel</name>
    <message>
        <source>发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>逐行(&amp;L)</source>
        <translation>By &amp;line</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>命令面板</source>
        <translation>Command panel</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>直到停止</source>
        <translation>until stopped</translation>
    </message>
    <message>
        <source>不定时</source>
        <translation>not periodic</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>只有一个发送步骤的命令可以每隔这么多毫秒发送一次（至少 %1 毫秒）</source>
        <translation>A command of one send step can be sent every so many milliseconds (at least %1 ms)</translation>
    </message>
    <message>
        <source>动作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>行尾</source>
        <translation>Line end</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Checksum</translation>
    </message>
    <message>
        <source>校验形式</source>
        <translation>Checksum form</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>步骤</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>每行写出后的间隔：模块在 5 毫秒的静默后才把收到的当作一条命令</source>
        <translation>The pause after each line written: the module takes what it received as a command after 5 ms of silence</translation>
    </message>
    <message>
        <source>新建(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>导入(&amp;I)…</source>
        <translation>&amp;Import…</translation>
    </message>
    <message>
        <source>导入命令</source>
        <translation>Import commands</translation>
    </message>
    <message>
        <source>命令文件 (*.json);;所有文件 (*)</source>
        <translation>Command files (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>导出(&amp;E)…</source>
        <translation>&amp;Export…</translation>
    </message>
    <message>
        <source>导出命令</source>
        <translation>Export commands</translation>
    </message>
    <message>
        <source>命令文件 (*.json)</source>
        <translation>Command files (*.json)</translation>
    </message>
    <message>
        <source>名称(&amp;A)</source>
        <translation>N&amp;ame</translation>
    </message>
    <message>
        <source>按键(&amp;K)</source>
        <translation>&amp;Key</translation>
    </message>
    <message>
        <source>重复(&amp;R)</source>
        <translation>&amp;Repeat</translation>
    </message>
    <message>
        <source>定时发送(&amp;T)</source>
        <translation>&amp;Timed send</translation>
    </message>
    <message>
        <source>添加步骤(&amp;P)</source>
        <translation>Add ste&amp;p</translation>
    </message>
    <message>
        <source>删除步骤</source>
        <translation>Remove step</translation>
    </message>
    <message>
        <source>发送文件(&amp;F)…</source>
        <translation>Send &amp;file…</translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>Send file</translation>
    </message>
    <message>
        <source>行间隔(&amp;G)</source>
        <translation>Line &amp;gap</translation>
    </message>
    <message>
        <source>逐行发送时每行的行尾：模块的命令不带行尾</source>
        <translation>The line end of each line sent by line: the module&apos;s commands have none</translation>
    </message>
    <message>
        <source>%1	%2</source>
        <translation>%1	%2</translation>
    </message>
    <message>
        <source>发送文本</source>
        <translation>Send text</translation>
    </message>
    <message>
        <source>发送十六进制</source>
        <translation>Send hex</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Wait</translation>
    </message>
    <message>
        <source>等待回答</source>
        <translation>Wait for answer</translation>
    </message>
    <message>
        <source>自定义 CRC-%1</source>
        <translation>Custom CRC-%1</translation>
    </message>
    <message>
        <source>高字节在前</source>
        <translation>High byte first</translation>
    </message>
    <message>
        <source>低字节在前</source>
        <translation>Low byte first</translation>
    </message>
    <message>
        <source>十六进制文本</source>
        <translation>Hex text</translation>
    </message>
    <message>
        <source>命令没有保存：%1</source>
        <translation>The commands were not kept: %1</translation>
    </message>
    <message>
        <source>命令 %1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>没有导入“%1”：%2</source>
        <translation>&quot;%1&quot; was not imported: %2</translation>
    </message>
    <message>
        <source>没有导入“%1”：命令将多于 %2 条</source>
        <translation>&quot;%1&quot; was not imported: there would be more than %2 commands</translation>
    </message>
    <message>
        <source>导入了 %1 条命令</source>
        <translation>%1 commands imported</translation>
    </message>
    <message>
        <source>无法导出到“%1”：%2</source>
        <translation>Cannot export to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>导出了 %1 条命令</source>
        <translation>%1 commands exported</translation>
    </message>
    <message>
        <source>收到：%1</source>
        <translation>Received: %1</translation>
    </message>
    <message>
        <source>撤消删除(&amp;U)</source>
        <translation>&amp;Undo Delete</translation>
    </message>
    <message>
        <source>行尾(&amp;O)</source>
        <translation>End &amp;of line</translation>
    </message>
    <message>
        <source>其后命令的 F 键各前移一位（“%1”现在是 F%2）。</source>
        <translation>The F-keys of the commands after it moved up by one (&quot;%1&quot; is now F%2). </translation>
    </message>
    <message>
        <source>已删除“%1”。%2按“撤消删除”可以恢复。</source>
        <translation>&quot;%1&quot; was deleted. %2Press &quot;Undo Delete&quot; to bring it back.</translation>
    </message>
    <message>
        <source>没有恢复“%1”：命令将多于 %2 条</source>
        <translation>&quot;%1&quot; was not brought back: there would be more than %2 commands</translation>
    </message>
    <message>
        <source>已恢复“%1”。</source>
        <translation>&quot;%1&quot; is back.</translation>
    </message>
    <message>
        <source>命令</source>
        <comment>file name</comment>
        <translation>commands</translation>
    </message>
</context>
<context>
    <name>console::CommandRunner</name>
    <message>
        <source>发送 %1</source>
        <translation>send %1</translation>
    </message>
    <message>
        <source>等待 %1 毫秒</source>
        <translation>wait %1 ms</translation>
    </message>
    <message>
        <source>等待“%1”</source>
        <translation>wait for &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已发送“%1”</source>
        <translation>&quot;%1&quot; sent</translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <translation>&quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，没有发送。</source>
        <translation>&quot;%1&quot; is not a regular file: nothing was sent.</translation>
    </message>
    <message>
        <source>无法打开“%1”：%2</source>
        <translation>Cannot open &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>“%1”已发送，%2 字节</source>
        <translation>&quot;%1&quot; sent, %2 bytes</translation>
    </message>
    <message>
        <source>读取“%1”失败：%2</source>
        <translation>Reading &quot;%1&quot; failed: %2</translation>
    </message>
    <message>
        <source>“%1”在第 %2 字节处停止：%3</source>
        <translation>&quot;%1&quot; stopped at byte %2: %3</translation>
    </message>
    <message>
        <source>发送“%1”：%2 / %3 字节</source>
        <translation>Sending &quot;%1&quot;: %2 / %3 bytes</translation>
    </message>
    <message>
        <source>定时发送“%1”：已发送 %2 次</source>
        <translation>Periodic send &quot;%1&quot;: sent %2 times</translation>
    </message>
    <message>
        <source>定时发送“%1”：已发送 %2 次，线路来不及发送而跳过 %3 次</source>
        <translation>Periodic send &quot;%1&quot;: sent %2 times, %3 skipped where the line had not sent the last yet</translation>
    </message>
    <message>
        <source>定时发送“%1”已停止：%2</source>
        <translation>Periodic send &quot;%1&quot; stopped: %2</translation>
    </message>
    <message>
        <source>定时发送“%1”已停止：串口已关闭</source>
        <translation>Periodic send &quot;%1&quot; stopped: the port was closed</translation>
    </message>
    <message>
        <source>“%1”已停止：串口已关闭，发送了 %2 / %3 字节</source>
        <translation>&quot;%1&quot; stopped: the port was closed after %2 / %3 bytes</translation>
    </message>
    <message>
        <source>，已停止</source>
        <translation>, stopped</translation>
    </message>
    <message>
        <source>“%1”已取消，发送了 %2 / %3 字节</source>
        <translation>&quot;%1&quot; cancelled after %2 / %3 bytes</translation>
    </message>
    <message>
        <source>“%1”在发送时被改动（开始时 %2 字节，现在 %3 字节）：发出的 %4 字节不是它完整的某一版，请重新发送</source>
        <translation>&quot;%1&quot; was changed while it was sent (%2 bytes at the start, %3 bytes now): the %4 bytes sent are no whole version of it; send it again</translation>
    </message>
</context>
<context>
    <name>console::ControlLines</name>
    <message>
        <source>（此设备没有）</source>
        <translation> (this device has none)</translation>
    </message>
    <message>
        <source>DTR(&amp;D)</source>
        <translation>&amp;DTR</translation>
    </message>
    <message>
        <source>RTS(&amp;T)</source>
        <translation>R&amp;TS</translation>
    </message>
    <message>
        <source>复位（DTR 脉冲）(&amp;E)</source>
        <translation>R&amp;eset (DTR Pulse)</translation>
    </message>
</context>
<context>
    <name>console::DrivePanel</name>
    <message>
        <source>前进</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>左转</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右转</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>刹车</source>
        <translation>Brake</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>左右一起(&amp;T)</source>
        <translation>&amp;Together</translation>
    </message>
    <message>
        <source>遥控</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>按住方向键或 W/A/S/D 行驶，松开刹车</source>
        <translation>Hold an arrow key or W/A/S/D to drive; let go to brake</translation>
    </message>
    <message>
        <source>前进 ↑</source>
        <translation>Forward ↑</translation>
    </message>
    <message>
        <source>左转 ←</source>
        <translation>Left ←</translation>
    </message>
    <message>
        <source>刹车 空格</source>
        <translation>Brake Space</translation>
    </message>
    <message>
        <source>右转 →</source>
        <translation>Right →</translation>
    </message>
    <message>
        <source>后退 ↓</source>
        <translation>Backward ↓</translation>
    </message>
    <message>
        <source>每隔(&amp;P)</source>
        <translation>Every (&amp;P)</translation>
    </message>
    <message>
        <source>每步时长(&amp;M)</source>
        <translation>&amp;Move time</translation>
    </message>
    <message>
        <source>左轮(&amp;L)</source>
        <translation>&amp;Left wheel</translation>
    </message>
    <message>
        <source>右轮(&amp;R)</source>
        <translation>&amp;Right wheel</translation>
    </message>
    <message>
        <source>小车</source>
        <translation>Car</translation>
    </message>
    <message>
        <source>小车的状态</source>
        <translation>The car&apos;s state</translation>
    </message>
    <message>
        <source>遥控的状态</source>
        <translation>The drive&apos;s state</translation>
    </message>
    <message>
        <source>行驶中：%1</source>
        <translation>Driving: %1</translation>
    </message>
    <message>
        <source>动作：%1，还剩 %2 ms</source>
        <translation>Motion: %1, %2 ms left</translation>
    </message>
    <message>
        <source>左轮 %1，右轮 %2</source>
        <translation>Left wheel %1, right wheel %2</translation>
    </message>
    <message>
        <source>小车还没有报告状态</source>
        <translation>The car has not reported its state yet</translation>
    </message>
    <message>
        <source>往返 %1 ms</source>
        <translation>Round trip %1 ms</translation>
    </message>
    <message>
        <source>往返 —</source>
        <translation>Round trip —</translation>
    </message>
    <message>
        <source>，无应答 %1%（%2/%3）</source>
        <translation>, unanswered %1% (%2/%3)</translation>
    </message>
    <message>
        <source>链路无应答：小车没有回答最近的指令</source>
        <translation>Link quiet: the car has not answered the latest commands</translation>
    </message>
</context>
<context>
    <name>console::EncodingTool</name>
    <message>
        <source>编码(&amp;E)</source>
        <translation>&amp;Encoding</translation>
    </message>
    <message>
        <source>系统默认（%1）</source>
        <translation>System Default (%1)</translation>
    </message>
    <message>
        <source>编码（%1）(&amp;E)</source>
        <translation>&amp;Encoding (%1)</translation>
    </message>
</context>
<context>
    <name>console::FindTool</name>
    <message>
        <source>查找(&amp;F)…</source>
        <translation>&amp;Find…</translation>
    </message>
    <message>
        <source>查找下一个(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>查找上一个(&amp;V)</source>
        <translation>Find Pre&amp;vious</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>找不到“%1”</source>
        <translation>“%1” not found</translation>
    </message>
    <message>
        <source>已到开头，从末尾继续查找</source>
        <translation>Reached the start; searching on from the end</translation>
    </message>
    <message>
        <source>已到末尾，从开头继续查找</source>
        <translation>Reached the end; searching on from the start</translation>
    </message>
    <message>
        <source>十六进制显示中请输入十六进制字节，如“41 54 0D”</source>
        <translation>In the hex view, enter hex bytes, such as “41 54 0D”</translation>
    </message>
</context>
<context>
    <name>console::FindWindow</name>
    <message>
        <source>区分大小写(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>向上(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>向下(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>查找下一个(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>Find result</translation>
    </message>
</context>
<context>
    <name>console::FollowEnd</name>
    <message>
        <source>自动滚动(&amp;L)</source>
        <translation>Fo&amp;llow the End</translation>
    </message>
    <message>
        <source>自动滚动(&amp;L)（选中内容时暂停）</source>
        <translation>Fo&amp;llow the End (Paused While Text Is Selected)</translation>
    </message>
</context>
<context>
    <name>console::HandlerGuard</name>
    <message>
        <source>程序内部出错：%1
窗口中的内容都还在；如果再次出现，请报告这条消息。</source>
        <translation>Internal error: %1
Everything in the window is still there; if it happens again, please report this message.</translation>
    </message>
    <message>
        <source>接收时程序内部出错：%1
串口已关闭，窗口中的内容都还在。请再按“打开”；如果再次出现，请报告这条消息。</source>
        <translation>Internal error while receiving: %1
The port is closed; everything in the window is still there. Press “Open” again; if it happens again, please report this message.</translation>
    </message>
</context>
<context>
    <name>console::HexTool</name>
    <message>
        <source>十六进制显示(&amp;H)</source>
        <translation>Show as &amp;Hex</translation>
    </message>
</context>
<context>
    <name>console::LineFraming</name>
    <message>
        <source>校验位：无(&amp;N)</source>
        <translation>Parity: &amp;none</translation>
    </message>
    <message>
        <source>校验位：奇校验(&amp;J)</source>
        <translation>Parity: o&amp;dd</translation>
    </message>
    <message>
        <source>校验位：偶校验(&amp;V)</source>
        <translation>Parity: e&amp;ven</translation>
    </message>
    <message>
        <source>流控制：无(&amp;W)</source>
        <translation>Flow control: n&amp;one</translation>
    </message>
    <message>
        <source>流控制：RTS/CTS(&amp;H)</source>
        <translation>Flow control: RTS/CTS (&amp;hardware)</translation>
    </message>
    <message>
        <source>流控制：XON/XOFF(&amp;X)</source>
        <translation>Flow control: &amp;XON/XOFF</translation>
    </message>
</context>
<context>
    <name>console::ModuleBatch</name>
    <message>
        <source>批量写入的记录“%1”无法写入：%2</source>
        <translation>The batch&apos;s log &quot;%1&quot; cannot be written: %2</translation>
    </message>
    <message>
        <source>等待下一个模块：插上它，或按“打开”…</source>
        <translation>Waiting for the next module: plug it in, or press Open…</translation>
    </message>
    <message>
        <source>批量写入已停止：%1 个模块，%2 个通过。</source>
        <translation>The batch stopped: %1 modules, %2 passed.</translation>
    </message>
    <message>
        <source>COM%1：%2。已写入 %3 个模块，%4 个通过。等待下一个模块…</source>
        <translation>COM%1: %2. %3 modules written, %4 passed. Waiting for the next module…</translation>
    </message>
    <message>
        <source>通过</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>失败（%1）</source>
        <translation>failed (%1)</translation>
    </message>
    <message>
        <source>批量写入的记录“%1”无法写入：%2。COM%3 的结果没有记下（%4）。批量写入已暂停：腾出空间或换一个记录文件，再按“批量写入”继续。</source>
        <translation>The batch log &quot;%1&quot; cannot be written: %2. The result of COM%3 was not recorded (%4). The batch is paused: make room or choose another log, then press &quot;Write many&quot; to go on.</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>COM%1：以 %2 波特打开，开始写入第 %3 个模块</source>
        <translation>COM%1: opened at %2 baud, writing module %3</translation>
    </message>
</context>
<context>
    <name>console::ModuleJob</name>
    <message>
        <source>串口已按 %1 波特重新打开</source>
        <translation>the port was opened again at %1 baud</translation>
    </message>
    <message>
        <source>模块回答 ERROR</source>
        <translation>the module answered ERROR</translation>
    </message>
    <message>
        <source>模块回答 ERROR：%1</source>
        <translation>the module answered ERROR: %1</translation>
    </message>
    <message>
        <source>模块回答 OK，但没有给出设置</source>
        <translation>the module answered OK but gave no settings</translation>
    </message>
    <message>
        <source>模块已重启</source>
        <translation>the module has restarted</translation>
    </message>
    <message>
        <source>模块回答了 OK，但 %1 毫秒内没有重启完毕</source>
        <translation>the module answered OK but had not restarted within %1 ms</translation>
    </message>
    <message>
        <source>模块 %1 毫秒内没有回答</source>
        <translation>the module did not answer within %1 ms</translation>
    </message>
    <message>
        <source>等待回答时写出了另一条命令，无法分辨回答是谁的</source>
        <translation>another command was written while this one waited for its answer: whose answer came cannot be told</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>stopped</translation>
    </message>
</context>
<context>
    <name>console::ModulePanel</name>
    <message>
        <source>模块设置 → %1</source>
        <translation>Module settings → %1</translation>
    </message>
    <message>
        <source>读取(&amp;R)</source>
        <translation>&amp;Read</translation>
    </message>
    <message>
        <source>写入(&amp;W)</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>恢复出厂(&amp;F)</source>
        <translation>&amp;Factory reset</translation>
    </message>
    <message>
        <source>重启(&amp;T)</source>
        <translation>Res&amp;tart</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>模块设置</source>
        <translation>Module settings</translation>
    </message>
    <message>
        <source>串口通道(&amp;U)</source>
        <translation>&amp;UART channel</translation>
    </message>
    <message>
        <source>波特率(&amp;B)</source>
        <translation>&amp;Baud rate</translation>
    </message>
    <message>
        <source>流控制(&amp;L)</source>
        <translation>F&amp;low control</translation>
    </message>
    <message>
        <source>信道(&amp;C)</source>
        <translation>&amp;Channel</translation>
    </message>
    <message>
        <source>PAN ID(&amp;P)</source>
        <translation>&amp;PAN ID</translation>
    </message>
    <message>
        <source>保存配置(&amp;S)…</source>
        <translation>&amp;Save profile…</translation>
    </message>
    <message>
        <source>载入配置(&amp;O)…</source>
        <translation>&amp;Open profile…</translation>
    </message>
    <message>
        <source>模块设置的结果</source>
        <translation>Module settings results</translation>
    </message>
    <message>
        <source>保存模块配置</source>
        <translation>Save module profile</translation>
    </message>
    <message>
        <source>模块配置 (*.json)</source>
        <translation>Module profiles (*.json)</translation>
    </message>
    <message>
        <source>载入模块配置</source>
        <translation>Open module profile</translation>
    </message>
    <message>
        <source>模块配置 (*.json);;所有文件 (*)</source>
        <translation>Module profiles (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>须为 0x0000-0x3FFE</source>
        <translation>must be 0x0000-0x3FFE</translation>
    </message>
    <message>
        <source>已改</source>
        <translation>changed</translation>
    </message>
    <message>
        <source>读取的值：%1</source>
        <translation>Value read: %1</translation>
    </message>
    <message>
        <source>先读取：才知道哪些设置改了</source>
        <translation>Read first: then it is known which settings changed</translation>
    </message>
    <message>
        <source>请先读取模块的设置。</source>
        <translation>Read the module&apos;s settings first.</translation>
    </message>
    <message>
        <source>没有改动的设置。</source>
        <translation>No setting was changed.</translation>
    </message>
    <message>
        <source>重新打开串口（%1 波特）</source>
        <translation>open the port again (%1 baud)</translation>
    </message>
    <message>
        <source>%1 %2：%3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>已读取模块的设置。</source>
        <translation>The module&apos;s settings were read.</translation>
    </message>
    <message>
        <source>已恢复出厂设置，并读回。</source>
        <translation>The factory settings are back, and were read back.</translation>
    </message>
    <message>
        <source>✓ %1：已写入并核实</source>
        <translation>✓ %1: written and verified</translation>
    </message>
    <message>
        <source>✗ %1：没有生效（%2）</source>
        <translation>✗ %1: did not take (%2)</translation>
    </message>
    <message>
        <source>完成。</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>没有全部完成。</source>
        <translation>Not all of it was done.</translation>
    </message>
    <message>
        <source>模块配置没有保存到“%1”：%2</source>
        <translation>The module profile was not saved to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>模块配置已保存到“%1”。</source>
        <translation>The module profile was saved to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>没有载入“%1”：%2</source>
        <translation>&quot;%1&quot; was not loaded: %2</translation>
    </message>
    <message>
        <source>已载入“%1”：标着“已改”的设置按“写入”写到模块。</source>
        <translation>&quot;%1&quot; was loaded: Write writes the settings marked &quot;changed&quot; to the module.</translation>
    </message>
    <message>
        <source>批量写入(&amp;M)…</source>
        <translation>Write &amp;many…</translation>
    </message>
    <message>
        <source>批量写入的记录</source>
        <translation>The batch&apos;s log</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>已是这些设置</source>
        <translation>it has these settings already</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>模块配置</source>
        <translation>a module profile</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有读到模块的设置（试过 %1 波特）</source>
        <translation>the module&apos;s settings were not read (tried %1 baud)</translation>
    </message>
    <message>
        <source>%1 波特没有回答：试 %2 波特</source>
        <translation>No answer at %1 baud: trying %2 baud</translation>
    </message>
    <message>
        <source>模块在 %1 波特回答</source>
        <translation>The module answers at %1 baud</translation>
    </message>
    <message>
        <source>已读取模块的设置；表单仍是载入的配置，标着“已改”的按“写入”写到模块。</source>
        <translation>The module&apos;s settings were read; the form is still the loaded profile: press &quot;Write&quot; to write what is marked &quot;changed&quot; to the module.</translation>
    </message>
    <message>
        <source>已载入“%1”：先按“读取”看模块现在的设置（表单保持载入的配置），再按“写入”写出标着“已改”的设置。</source>
        <translation>&quot;%1&quot; was loaded: press &quot;Read&quot; to see what the module has now (the form keeps the loaded profile), then &quot;Write&quot; to write the settings marked &quot;changed&quot;.</translation>
    </message>
    <message>
        <source>模块配置</source>
        <comment>file name</comment>
        <translation>module</translation>
    </message>
    <message>
        <source>批量写入</source>
        <comment>file name</comment>
        <translation>batch</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>填入主窗口(&amp;I)</source>
        <translation>&amp;Into the console</translation>
    </message>
    <message>
        <source>把表单中的串口、信道和 PAN ID 填入控制台主窗口的“配置ZigBee”（那里的选项不随模块变化，只是主窗口按钮要写的值）</source>
        <translation>Puts the form&apos;s UART, channel and PAN ID into the console&apos;s “ZigBee module” (its choices do not follow the module: they are what the console&apos;s buttons write)</translation>
    </message>
    <message>
        <source>已填入主窗口的“配置ZigBee”</source>
        <translation>Put into the console&apos;s “ZigBee module”</translation>
    </message>
    <message>
        <source>已填入主窗口的“配置ZigBee”，除了主窗口列表中没有的：%1</source>
        <translation>Put into the console&apos;s “ZigBee module”, except what its lists do not offer: %1</translation>
    </message>
</context>
<context>
    <name>console::PendingSettings</name>
    <message>
        <source>“%1”在下次打开时才生效：打开的串口用的是 %2</source>
        <translation>“%1” takes effect at the next opening: the open port uses %2</translation>
    </message>
    <message>
        <source>已打开 %1</source>
        <translation>Open: %1</translation>
    </message>
</context>
<context>
    <name>console::PlotWindow</name>
    <message>
        <source>自动缩放(&amp;A)</source>
        <translation>&amp;Autoscale</translation>
    </message>
    <message>
        <source>暂停(&amp;S)</source>
        <translation>Pau&amp;se</translation>
    </message>
    <message>
        <source>波形图</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>时间（秒）</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>最近 10 秒</source>
        <translation>Last 10 s</translation>
    </message>
    <message>
        <source>最近 1 分钟</source>
        <translation>Last minute</translation>
    </message>
    <message>
        <source>最近 10 分钟</source>
        <translation>Last 10 minutes</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>时间范围</source>
        <translation>Time range</translation>
    </message>
    <message>
        <source>空格</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>导出 CSV(&amp;C)…</source>
        <translation>Export &amp;CSV…</translation>
    </message>
    <message>
        <source>导出 CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>导出图片(&amp;P)…</source>
        <translation>Export &amp;picture…</translation>
    </message>
    <message>
        <source>导出图片</source>
        <translation>Export picture</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>清空(&amp;L)</source>
        <translation>C&amp;lear</translation>
    </message>
    <message>
        <source>光标处的数值</source>
        <translation>Values under the pointer</translation>
    </message>
    <message>
        <source>波形图的状态</source>
        <translation>The plot&apos;s state</translation>
    </message>
    <message>
        <source>等待数据：JSON、label:value 或以逗号、空格分开的数字，一行一组</source>
        <translation>Waiting for data: JSON, label:value or numbers apart by commas or spaces, one set a line</translation>
    </message>
    <message>
        <source>继续(&amp;S)</source>
        <translation>Re&amp;sume</translation>
    </message>
    <message>
        <source>%1 s：%2</source>
        <translation>%1 s: %2</translation>
    </message>
    <message>
        <source>A→B：Δt = %1 s，%2</source>
        <translation>A→B: Δt = %1 s, %2</translation>
    </message>
    <message>
        <source>A = %1 s（再点一下设 B）</source>
        <translation>A = %1 s (click again to set B)</translation>
    </message>
    <message>
        <source>没有导出到“%1”：%2</source>
        <translation>Not exported to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>已导出到“%1”。</source>
        <translation>Exported to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有导出到“%1”：图片无法编码</source>
        <translation>Not exported to &quot;%1&quot;: the picture could not be encoded</translation>
    </message>
    <message numerus="yes">
        <source>%n 个值超出单精度浮点数的范围，没有画出</source>
        <translation>
            <numerusform>%n value beyond a float&apos;s range was not plotted</numerusform>
            <numerusform>%n values beyond a float&apos;s range were not plotted</numerusform>
        </translation>
    </message>
    <message>
        <source>只画前 %1 个序列：另有 %2 个名字的 %3 个值没有画出（如“%4”）</source>
        <translation>Only the first %1 series are plotted: %3 values of %2 more names were not (such as &quot;%4&quot;)</translation>
    </message>
    <message>
        <source>至少 %1</source>
        <translation>at least %1</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>波形</source>
        <comment>file name</comment>
        <translation>plot</translation>
    </message>
    <message>
        <source>%1（右轴）</source>
        <translation>%1 (right axis)</translation>
    </message>
    <message>
        <source>用右侧纵轴(&amp;R)</source>
        <translation>On the &amp;right axis</translation>
    </message>
</context>
<context>
    <name>console::PortSession</name>
    <message>
        <source>控制台的串口不能以 %1 波特打开。</source>
        <translation>The console&apos;s port cannot be opened at %1 baud.</translation>
    </message>
</context>
<context>
    <name>console::ReceiveLog</name>
    <message>
        <source>【%1】</source>
        <translation>【%1】</translation>
    </message>
    <message>
        <source>【接收窗口只保留最近接收的内容：较早的 %1 字节已丢弃，以免内存耗尽】</source>
        <translation>【The receive window keeps only what arrived last: %1 earlier bytes were dropped so that memory does not run out】</translation>
    </message>
</context>
<context>
    <name>console::ReceiveWindow</name>
    <message>
        <source>接收窗口</source>
        <translation>Receive window</translation>
    </message>
</context>
<context>
    <name>console::ReplugWatch</name>
    <message>
        <source>设备重新插上后自动打开(&amp;O)</source>
        <translation>Re&amp;open When the Device Is Back</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>
无法辨认这个设备（没有序列号、by-id 名称或 COM 链接），设备重新插上后不会自动打开。</source>
        <translation>
This device cannot be recognised (it has no serial number, by-id name or COM link), so it will not reopen when plugged back in.</translation>
    </message>
    <message>
        <source>COM%1 已断开，等待设备重新插上</source>
        <translation>COM%1 is disconnected, waiting for the device to be plugged back in</translation>
    </message>
    <message>
        <source>COM%1 已于 %2 重新打开</source>
        <translation>COM%1 reopened at %2</translation>
    </message>
    <message>
        <source>不再等待 COM%1 重新插上</source>
        <translation>No longer waiting for COM%1 to be plugged in again</translation>
    </message>
</context>
<context>
    <name>console::SaveTool</name>
    <message>
        <source>保存接收内容(&amp;S)…</source>
        <translation>&amp;Save Received…</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>保存接收内容</source>
        <translation>Save Received</translation>
    </message>
    <message>
        <source>接收窗口中的字节，原样（收到的全部字节请用“记录到文件”）</source>
        <translation>The receive window’s bytes, as they are (for every byte received, use “Capture to File”)</translation>
    </message>
    <message>
        <source>显示的十六进制文本</source>
        <translation>The hex text shown</translation>
    </message>
    <message>
        <source>显示的文本，带时间</source>
        <translation>The text shown, with times</translation>
    </message>
    <message>
        <source>正在保存接收内容…</source>
        <translation>Saving what was received…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>接收内容没有保存到“%1”：%2
窗口中的内容都还在。</source>
        <translation>What was received was not saved to “%1”: %2
Everything in the window is still there.</translation>
    </message>
    <message>
        <source>接收内容</source>
        <comment>file name</comment>
        <translation>received</translation>
    </message>
</context>
<context>
    <name>console::SendTools</name>
    <message>
        <source>按十六进制发送：发送窗口中第 %1 个字符“%2”不是十六进制数字，没有发送。</source>
        <translation>Send as hex: character %1 of the send window, “%2”, is not a hex digit; nothing was sent.</translation>
    </message>
    <message>
        <source>按十六进制发送：发送窗口中有 %1 个十六进制数字，是奇数个，最后一个字节不完整，没有发送。</source>
        <translation>Send as hex: the send window holds %1 hex digits, an odd number, so the last byte is incomplete; nothing was sent.</translation>
    </message>
    <message>
        <source>行尾(&amp;E)</source>
        <translation>Line &amp;End</translation>
    </message>
    <message>
        <source>按十六进制发送(&amp;H)</source>
        <translation>Send as &amp;Hex</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>回车发送(&amp;N)</source>
        <translation>E&amp;nter sends</translation>
    </message>
    <message>
        <source>发送(&amp;S)</source>
        <translation>&amp;Send</translation>
    </message>
</context>
<context>
    <name>console::SequenceRun</name>
    <message>
        <source>完成</source>
        <translation>done</translation>
    </message>
    <message>
        <source>%1：%2 毫秒内没有收到相符的行</source>
        <translation>%1: no matching line within %2 ms</translation>
    </message>
    <message>
        <source>已停止于%1</source>
        <translation>stopped at %1</translation>
    </message>
    <message>
        <source>完成，共 %1 遍</source>
        <translation>done, %1 rounds</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>第 %1 遍</source>
        <translation>round %1, </translation>
    </message>
    <message>
        <source>%1第 %2 步（%3）</source>
        <translation>%1step %2 (%3)</translation>
    </message>
</context>
<context>
    <name>console::SmallFile</name>
    <message>
        <source>无法读取“%1”：%2</source>
        <translation>&quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <source>“%1”不是普通文件</source>
        <translation>&quot;%1&quot; is not a regular file</translation>
    </message>
    <message>
        <source>文件太大（%1 字节），不是%2</source>
        <translation>The file is too big (%1 bytes) to be %2</translation>
    </message>
</context>
<context>
    <name>console::SystemMenu</name>
    <message>
        <source>模块设置(&amp;M)…	Ctrl+Shift+M</source>
        <translation>&amp;Module settings…	Ctrl+Shift+M</translation>
    </message>
    <message>
        <source>命令面板(&amp;P)…	Ctrl+Shift+P</source>
        <translation>Command &amp;panel…	Ctrl+Shift+P</translation>
    </message>
    <message>
        <source>接收窗口(&amp;W)…	Ctrl+Shift+R</source>
        <translation>Receive &amp;window…	Ctrl+Shift+R</translation>
    </message>
    <message>
        <source>遥控(&amp;K)…	Ctrl+Shift+D</source>
        <translation>Dr&amp;ive…	Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>波形图(&amp;G)…	Ctrl+Shift+G</source>
        <translation>P&amp;lot…	Ctrl+Shift+G</translation>
    </message>
</context>
<context>
    <name>console::TimesTool</name>
    <message>
        <source>显示时间(&amp;M)</source>
        <translation>Show Ti&amp;mes</translation>
    </message>
    <message>
        <source>复制（带时间）(&amp;Y)</source>
        <translation>Cop&amp;y With Times</translation>
    </message>
</context>
<context>
    <name>console::WholeFile</name>
    <message>
        <source>系统不接受写入</source>
        <translation>the system took no more</translation>
    </message>
</context>
<context>
    <name>console::ZoomTool</name>
    <message>
        <source>放大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>缩小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>原始大小(&amp;Z)</source>
        <translation>Actual Si&amp;ze</translation>
    </message>
</context>
<context>
    <name>resources::Strings</name>
    <message>
        <source>关于 TAMRIVO(&amp;A)...</source>
        <translation>&amp;About TAMRIVO...</translation>
    </message>
</context>
<context>
    <name>resources::Template</name>
    <message>
        <source>Kelvaro V1.0 版</source>
        <translation>Kelvaro V1.0</translation>
    </message>
    <message>
        <source>© 2026 Kelvaro 开发组 GPLv3+</source>
        <translation>© 2026 Kelvaro team GPLv3+</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>关于 Kelvaro</source>
        <translation>About Kelvaro</translation>
    </message>
    <message>
        <source>Kelvaro                                         Kelvaro 开发组                                  https://kelvaro.example.org</source>
        <translation>Kelvaro                                         Kelvaro team                                    https://kelvaro.example.org</translation>
    </message>
    <message>
        <source>“接收窗口”</source>
        <translation>the receive window</translation>
    </message>
    <message>
        <source>“发送窗口”</source>
        <translation>the send window</translation>
    </message>
    <message>
        <source>接收窗口</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>发送窗口</source>
        <translation>To send</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>读取设置</source>
        <translation>Read all</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>读取信道</source>
        <translation>Get ch.</translation>
    </message>
    <message>
        <source>读取串口</source>
        <translation>Get UART</translation>
    </message>
    <message>
        <source>读取PANID</source>
        <translation>Get PANID</translation>
    </message>
    <message>
        <source>Kelvaro控制指令</source>
        <translation>Kelvaro commands</translation>
    </message>
    <message>
        <source>原厂设置</source>
        <translation>Factory</translation>
    </message>
    <message>
        <source>重启模块</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>流控制</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source>信道</source>
        <translation>Ch.</translation>
    </message>
    <message>
        <source>PANID</source>
        <translation>PANID</translation>
    </message>
    <message>
        <source>取值  [0x0000-0x3FFE]</source>
        <translation>Range  [0x0000-0x3FFE]</translation>
    </message>
    <message>
        <source>设置串口</source>
        <translation>Set UART</translation>
    </message>
    <message>
        <source>设置信道</source>
        <translation>Set ch.</translation>
    </message>
    <message>
        <source>设置PANID</source>
        <translation>Set PANID</translation>
    </message>
    <message>
        <source>配置ZigBee</source>
        <translation>ZigBee module</translation>
    </message>
    <message>
        <source>“配置ZigBee”中的“PANID”</source>
        <translation>“PANID” in “ZigBee module”</translation>
    </message>
    <message>
        <source>串口控制</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>串口通道</source>
        <translation>UART</translation>
    </message>
    <message>
        <source>取值  [11-16]</source>
        <translation>Range  [11-16]</translation>
    </message>
    <message>
        <source>前进</source>
        <translation>Fwd</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>刹车</source>
        <translation>Brake</translation>
    </message>
    <message>
        <source>左转</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右转</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>“Kelvaro控制指令”中的“动作持续时间设置”</source>
        <translation>“Duration” in “Kelvaro commands”</translation>
    </message>
    <message>
        <source>(单位/ms)</source>
        <translation>(ms)</translation>
    </message>
    <message>
        <source>设置速度</source>
        <translation>Set speed</translation>
    </message>
    <message>
        <source>左轮速度</source>
        <translation>L wheel</translation>
    </message>
    <message>
        <source>右轮速度</source>
        <translation>R wheel</translation>
    </message>
    <message>
        <source>[0-255]</source>
        <translation>[0-255]</translation>
    </message>
    <message>
        <source>“Kelvaro控制指令”中的“右轮速度”</source>
        <translation>“R wheel” in “Kelvaro commands”</translation>
    </message>
    <message>
        <source>“Kelvaro控制指令”中的“左轮速度”</source>
        <translation>“L wheel” in “Kelvaro commands”</translation>
    </message>
    <message>
        <source>动作持续时间设置</source>
        <translation>Duration</translation>
    </message>
</context>
<context>
    <name>serial</name>
    <message>
        <source>它是一个符号链接</source>
        <translation>it is a symbolic link</translation>
    </message>
    <message>
        <source>它不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>它有 %1 字节，锁文件最多 %2 字节</source>
        <translation>it has %1 bytes, and a lock file has at most %2</translation>
    </message>
    <message>
        <source>其中没有进程号</source>
        <translation>it holds no process number</translation>
    </message>
</context>
<context>
    <name>serial::messages</name>
    <message>
        <source>串口没有打开。
请先选择串口号，按“打开”，再发送。</source>
        <translation>The port is not open.
Choose a port, press “Open”, then send.</translation>
    </message>
    <message>
        <source>串口已经打开。
要换串口或改设置，请先按“关闭”。</source>
        <translation>The port is already open.
To change the port or its settings, press “Close” first.</translation>
    </message>
    <message>
        <source>串口设置“%1”无效。</source>
        <translation>The port settings “%1” are not valid.</translation>
    </message>
    <message>
        <source>COM%1 没有对应的串口设备。
请插上设备后再按“打开”，或选择另一个串口号。</source>
        <translation>COM%1 names no serial device.
Plug the device in and press “Open” again, or choose another port.</translation>
    </message>
    <message>
        <source>COM%1 不存在（%2）。
请插上设备后再按“打开”，或选择另一个串口号。</source>
        <translation>COM%1 does not exist (%2).
Plug the device in and press “Open” again, or choose another port.</translation>
    </message>
    <message>
        <source>COM%1 对应的设备 %2 不存在（%3）。
请插上设备后再按“打开”，或选择另一个串口号。</source>
        <translation>The device %2 of COM%1 does not exist (%3).
Plug the device in and press “Open” again, or choose another port.</translation>
    </message>
    <message>
        <source>没有权限打开串口设备 %1（%2）。
</source>
        <translation>No permission to open the serial device %1 (%2).
</translation>
    </message>
    <message>
        <source>它属于 %1 组。请把当前用户加入该组（sudo usermod -aG %1 $USER），注销并重新登录后再试。</source>
        <translation>It belongs to the group %1. Add yourself to that group (sudo usermod -aG %1 $USER), log out and in again, and retry.</translation>
    </message>
    <message>
        <source>它属于用户 %1、组 %2，权限 %3：组 %2 的成员也不能读写它，加入哪个组都没有用。
请让管理员用 udev 规则把它交给 dialout 组并允许组读写（GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;），或以它的所有者身份使用它。</source>
        <translation>It belongs to the user %1 and the group %2, with permissions %3: members of %2 cannot read and write it either, so joining a group does not help.
Ask an administrator for a udev rule that gives it to the dialout group with group read and write (GROUP=&quot;dialout&quot;, MODE=&quot;0660&quot;), or use it as its owner.</translation>
    </message>
    <message>
        <source>当前用户已在它所属的 %1 组中（权限 %2），拒绝来自别处（ACL 或安全策略）。请询问管理员。</source>
        <translation>You are already in its group %1 (permissions %2): the refusal comes from elsewhere (an ACL or a security policy). Please ask an administrator.</translation>
    </message>
    <message>
        <source>串口设备 %1 已被另一个程序占用（%2）。
请先关闭占用它的程序（例如另一个本程序或串口终端），再按“打开”。</source>
        <translation>The serial device %1 is in use by another program (%2).
Close that program (another copy of this one or a serial terminal, say), then press “Open”.</translation>
    </message>
    <message>
        <source>串口设备 %1 没有被占用，但留下了失效的锁文件 %2：写下它的进程已经不在了，而当前用户无法删除它（%3）。
请删除它（sudo rm %2），再按“打开”。</source>
        <translation>The serial device %1 is not in use, but a stale lock file %2 is left: the process that wrote it is gone, and you cannot delete it (%3).
Delete it (sudo rm %2), then press “Open”.</translation>
    </message>
    <message>
        <source>锁文件 %1 属于正在运行的进程 %2</source>
        <translation>the lock file %1 belongs to the running process %2</translation>
    </message>
    <message>
        <source>串口设备 %1 的锁文件 %2 不是串口程序写的锁文件（%3），无法判断谁占用着它，没有打开。
如果确定没有程序在用这个串口，请删除它（sudo rm %2），再按“打开”。</source>
        <translation>The lock file %2 of the serial device %1 was not written by a serial program (%3), so who holds the device cannot be told; it was not opened.
If you are sure no program uses this port, delete it (sudo rm %2), then press “Open”.</translation>
    </message>
    <message>
        <source>COM%1 对应的 %2 不是串口设备（%3），没有打开它。
请选择另一个串口号。</source>
        <translation>%2, which COM%1 names, is not a serial device (%3); it was not opened.
Please choose another port.</translation>
    </message>
    <message>
        <source>无法打开串口设备 %1（%2）。</source>
        <translation>Cannot open the serial device %1 (%2).</translation>
    </message>
    <message>
        <source>串口设备 %1 不能设置 %2 线（%3）。
有些设备没有这根线，例如伪终端和网络串口。</source>
        <translation>The serial device %1 cannot set its %2 line (%3).
Some devices have no such line, such as pseudo-terminals and network serial ports.</translation>
    </message>
    <message>
        <source>串口设备 %1 已断开连接（%2），串口已关闭。
请插回设备，再按“打开”。</source>
        <translation>The serial device %1 was disconnected (%2), and the port is closed.
Plug the device back in, then press “Open”.</translation>
    </message>
    <message>
        <source>发送中断：串口设备 %1 已断开连接（%2），串口已关闭。
要发送的 %3 字节中，对方最多收到了 %4 字节，至少还有 %5 字节没有发出。请插回设备，再按“打开”，然后重新发送。</source>
        <translation>Sending was cut off: the serial device %1 was disconnected (%2), and the port is closed.
Of the %3 bytes to send, the other end got %4 at most, and at least %5 were not sent. Plug the device back in, press “Open”, then send again.</translation>
    </message>
    <message>
        <source>串口设备 %1 已关闭，还有 %2 字节没有发出，已被丢弃。</source>
        <translation>The serial device %1 was closed with %2 bytes not yet sent; they were dropped.</translation>
    </message>
    <message>
        <source>向串口设备 %1 发送失败（%2）。</source>
        <translation>Sending to the serial device %1 failed (%2).</translation>
    </message>
</context>
<context>
    <name>textview::HexView</name>
    <message>
        <source>接收窗口（十六进制）</source>
        <translation>the receive window (hex)</translation>
    </message>
    <message>
        <source>要复制的十六进制文本有 %1，复制要占用几倍于此的内存，剪贴板也会一直占着它。
仍要复制吗？（保存接收内容可把它写入文件，不占内存。）</source>
        <translation>The hex text to copy is %1; copying takes several times that in memory, and the clipboard keeps holding it.
Copy anyway? (Save Received writes it to a file without using memory.)</translation>
    </message>
    <message>
        <source>内存不足，没有复制。请选择少一些，或用保存接收内容把它写入文件。</source>
        <translation>Not enough memory; nothing was copied. Select less, or write it to a file with Save Received.</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>textview::MultiLineEdit</name>
    <message>
        <source>撤消(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>剪切(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
</TS>
