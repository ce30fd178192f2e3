// tessaline-simulated-wall: simulated displays for manual runs of Tessaline.
#include "simulator/light/light_channel.h"
#include "simulator/sim_wall_builder.h"
#include "simulator/simulated_wall.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The two ends of a local socket pair: on_signal writes into [1] and main's notifier watches [0];
// both stay -1 until socketpair succeeds.
int g_signal_pipe[2] = {-1, -1};

// Only one byte is written, since write may be called from a signal handler while Qt calls may
// not; the notifier on the other end turns that byte into QCoreApplication::quit inside the event
// loop.
void on_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &c, 1);
}

// "A,B,C" -> the monitor IDs; "" -> just 'A'.
QList<char> monitor_ids(const QString &text)
{
    // Only the first character of each part is kept, so "AB,C" gives 'A','C'; SkipEmptyParts drops
    // the gaps in "A,,B", which gives 'A','B'.
    QList<char> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << part.at(0).toLatin1();
    // Text with no IDs, such as "" or ",", still yields one display, 'A'.
    if (ids.isEmpty())
        ids << 'A';
    return ids;
}

// Each byte becomes two upper-case hex digits, joined with '-': bytes 0x0a, 0x1b give "0A-1B".
QString mac_text(const simulated_wall::mac_address &mac)
{
    QStringList parts;
    for (quint8 byte : mac)
        parts << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char('-'));
}

void describe(simulated_wall &wall, int handle, char id, const QString &where, QTextStream &out)
{
    // with_display runs the lambda on the display with this handle and returns the lambda's
    // result.
    const QByteArray model = wall.with_display(handle, [](sim_display &d) { return d.model_name; });
    out << "display " << handle << ": " << model << ", monitor ID '" << id << "' on " << where << ", MAC "
        << mac_text(wall.mac(handle)) << ", light key " << wall.light_key(handle) << Qt::endl;
}

bool add_chain(simulated_wall &wall, int endpoint, const QString &ids, QTextStream &out, const QString &where)
{
    // A negative endpoint is how add_lan_endpoint and add_serial_endpoint report failure; no
    // display is added, and the caller prints the error.
    if (endpoint < 0)
        return false;
    for (char id : monitor_ids(ids))
        describe(wall, wall.add_display(endpoint, id), id, where, out);
    return true;
}

// The wall of --wall-file and --wall (the line's settings over the file's).
bool read_config(const QCommandLineParser &parser, sim_wall_config *config, bool *given, QString *error)
{
    // An option that was not given reads as an empty string and is skipped. The file is read
    // before the line, so the line's settings override the file's.
    const QString file = parser.value(QStringLiteral("wall-file"));
    const QString line = parser.value(QStringLiteral("wall"));
    *given = !file.isEmpty() || !line.isEmpty();
    // Evaluation stops at the first failure, so if the file fails, the line is never parsed and
    // error holds the file's message. *given is set even when reading fails.
    return (file.isEmpty() || config->read_file(file, error)) && (line.isEmpty() || config->parse_line(line, error));
}

bool build_configured(const sim_wall_config &config, simulated_wall &wall, QTextStream &out, QString *error)
{
    QList<sim_wall_position> placed;
    // build_wall lists each display it placed, with its row, column and endpoint name; they are
    // printed in that order.
    if (!build_wall(config, wall, &placed, error))
        return false;
    for (const sim_wall_position &p : placed) {
        const QString where = QStringLiteral("row %1 column %2, %3").arg(p.row).arg(p.column).arg(p.endpoint_name);
        describe(wall, p.handle, p.monitor_id, where, out);
    }
    return true;
}

bool apply_fault(simulated_wall &wall, const QString &setting)
{
    // DISPLAY=KIND[:COUNT[:AFTER]]
    const QStringList parts = setting.split(QLatin1Char('='));
    // Exactly one '=' is required: "2=KIND:3:10" means display 2, count 3, after 10. Without COUNT
    // the count is sim_fault::kForever; without AFTER it is 0.
    if (parts.size() != 2)
        return false;
    bool numeric = false;
    const int display = parts.at(0).toInt(&numeric);
    // The display must be an index below display_count, so faults only reach displays that already
    // exist.
    if (!numeric || display < 0 || display >= wall.display_count())
        return false;
    const QStringList fields = parts.at(1).split(QLatin1Char(':'));
    sim_fault_kind kind = sim_fault_kind::none;
    if (!sim_fault_kind_from_name(fields.at(0).toLatin1(), &kind))
        return false;
    const int count = fields.size() > 1 ? fields.at(1).toInt() : sim_fault::kForever;
    const int after = fields.size() > 2 ? fields.at(2).toInt() : 0;
    wall.set_fault(display, kind, count, after);
    return true;
}

// A command of --control, one line; the answer, one line.
QString answer_command(simulated_wall &wall, const QString &line)
{
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    bool numeric = false;
    // The display is parsed before the verb is known. For "fault 2=..." this parse fails, but
    // fault returns before the result is used.
    const int display = rest.section(QLatin1Char(' '), 0, 0).toInt(&numeric);
    if (verb == QLatin1String("fault"))
        return apply_fault(wall, rest) ? QStringLiteral("ok") : QStringLiteral("error bad fault: ") + rest;
    // Unknown verbs are answered before the display check, so "foo 99" reports an unknown command,
    // not a missing display.
    if (verb != QLatin1String("serial") && verb != QLatin1String("table") && verb != QLatin1String("control")
        && verb != QLatin1String("refuse"))
        return QStringLiteral("error unknown command: ") + line;
    if (!numeric || display < 0 || display >= wall.display_count())
        return QStringLiteral("error no display: ") + line;
    if (verb == QLatin1String("serial")) {
        // The serial text is everything after the display, spaces included: "serial 0 AB 12" sets
        // "AB 12".
        const QByteArray serial = rest.section(QLatin1Char(' '), 1).toLatin1();
        wall.with_display(display, [&serial](sim_display &d) { d.serial_number = serial; });
        return QStringLiteral("ok");
    }
    if (verb == QLatin1String("control") || verb == QLatin1String("refuse")) {
        bool hex = false;
        // The code is read as hex without a prefix, so "control 1 10" asks about code 0x10. It
        // must fit in 16 bits to become a quint16.
        const int code = rest.section(QLatin1Char(' '), 1, 1).toInt(&hex, 16);
        if (!hex || code < 0 || code > 0xFFFF)
            return QStringLiteral("error bad control: ") + line;
        if (verb == QLatin1String("control")) {
            // What the display holds in the control, as its state says (not asked over a link).
            return wall.with_display(display, [display, code](sim_display &d) {
                // The answer prints the code in lower-case hex and the current value in decimal,
                // as "control 1 10 50". It says "none" when the display has no such control or
                // does not support it.
                const sim_control *control = d.controls.find(quint16(code));
                return control && control->supported
                           ? QStringLiteral("control %1 %2 %3").arg(display).arg(code, 0, 16).arg(control->current)
                           : QStringLiteral("control %1 %2 none").arg(display).arg(code, 0, 16);
            });
        }
        // refuse DISPLAY CODE [refused|unsupported|off]
        const QString how = rest.section(QLatin1Char(' '), 2, 2);
        if (how == QLatin1String("off")) {
            // "off" passes a count of 0 for this code, where the other answers pass kForever.
            wall.refuse_writes(display, quint16(code), 0);
            return QStringLiteral("ok");
        }
        // An empty answer is accepted and means refused, because the choice below picks refused
        // for anything other than "unsupported".
        if (!how.isEmpty() && how != QLatin1String("refused") && how != QLatin1String("unsupported"))
            return QStringLiteral("error bad answer: ") + line;
        wall.refuse_writes(display, quint16(code), sim_fault::kForever, sim_display::write_refusal::kAnyValue,
                           how == QLatin1String("unsupported") ? sim_display::write_refusal::unsupported
                                                               : sim_display::write_refusal::refused);
        return QStringLiteral("ok");
    }
    // The display's model, how often a table was made active, and the active table's length and digest.
    return wall.with_display(display, [display](sim_display &d) {
        // The digest is SHA-1 over each entry in decimal followed by a space: {0, 255} hashes "0
        // 255 ". A test can then compare whole tables as one hex string. Spaces in the model name
        // become '_', so the answer always splits into six words.
        const QVector<int> table = d.active_lut.table(d.active_lut_entries);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (int entry : table)
            digest.addData(QByteArray::number(entry) + ' ');
        return QStringLiteral("table %1 %2 %3 %4 %5")
            .arg(display)
            .arg(QString::fromLatin1(d.model_name).replace(QLatin1Char(' '), QLatin1Char('_')))
            .arg(d.lut_activations)
            .arg(table.size())
            .arg(QString::fromLatin1(digest.result().toHex()));
    });
}

// Commands on standard input, for a test that drives a wall in a process of
// its own; the end of the input ends the program.
void take_commands(simulated_wall &wall, QCoreApplication &app, QTextStream &out)
{
    // The notifier is parented to app and lives as long as it. pending is on the heap because the
    // lambda outlives this function; it is deleted when the input ends.
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto *pending = new QByteArray;
    QObject::connect(input, &QSocketNotifier::activated, &app, [&wall, &app, &out, input, pending] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // read returns 0 at the end of input and a negative value on error; both stop the notifier
        // and quit the event loop.
        if (n <= 0) {
            input->setEnabled(false);
            delete pending;
            app.quit();
            return;
        }
        pending->append(buffer, int(n));
        // Bytes are gathered until a newline, so a line split across two reads is answered once,
        // when it is whole. Text after the last newline waits for the next read.
        for (int end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QString line = QString::fromLatin1(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            // Blank lines get no answer. Qt::endl flushes, so the driving process sees each answer
            // right away.
            if (!line.isEmpty())
                out << answer_command(wall, line) << Qt::endl;
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Ctrl+C and SIGTERM end the event loop, so that every endpoint is closed.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_pipe) != 0)
        return 1;
    QSocketNotifier notifier(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers are installed only after socketpair succeeds, since on_signal writes to
    // g_signal_pipe[1].
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    QCoreApplication::setApplicationName(QStringLiteral("tessaline-simulated-wall"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated displays for Tessaline."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("lan"), QStringLiteral("TCP endpoint ADDRESS[=IDS] on port 7142, IDS like A,B,C."),
                      QStringLiteral("setting")});
    parser.addOption({QStringLiteral("serial"), QStringLiteral("RS-232 chain on a new pseudo-terminal, IDS like A,B."),
                      QStringLiteral("ids")});
    parser.addOption({QStringLiteral("wall"),
                      QStringLiteral("A whole wall: settings separated by ';', e.g. \"rows=2;columns=3;address=127.0.0.60\"."),
                      QStringLiteral("settings")});
    parser.addOption({QStringLiteral("wall-file"), QStringLiteral("A whole wall from a settings file."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("fault"),
                      QStringLiteral("DISPLAY=KIND[:COUNT[:AFTER]]; kinds: ") + QString::fromLatin1(sim_fault_kind_names().join(", ")),
                      QStringLiteral("setting")});
    parser.addOption({QStringLiteral("control"),
                      QStringLiteral("Take commands on standard input, each answered on a line: "
                                     "fault DISPLAY=KIND[:COUNT[:AFTER]], serial DISPLAY TEXT, table DISPLAY, "
                                     "control DISPLAY CODE, refuse DISPLAY CODE [refused|unsupported|off]; "
                                     "the end of the input stops.")});
    // QCommandLineParser::process exits the program itself for --help and for unknown options.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    sim_wall_config config;
    bool configured = false;
    QString error;
    if (!read_config(parser, &config, &configured, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    simulated_wall wall;
    // The seed and spread come from config even without --wall or --wall-file; config then holds
    // its defaults.
    wall.set_imperfections(config.seed, config.spread);
    wall.set_light_publishing(true);
    // The configured wall is built before the --lan and --serial chains, so its displays take the
    // lowest display indexes.
    if (configured && !build_configured(config, wall, out, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    for (const QString &setting : parser.values(QStringLiteral("lan"))) {
        const QString address = setting.section(QLatin1Char('='), 0, 0);
        if (!add_chain(wall, wall.add_lan_endpoint(address), setting.section(QLatin1Char('='), 1), out, address + ":7142")) {
            err << "cannot listen on " << address << ":7142" << Qt::endl;
            return 1;
        }
    }
    for (const QString &ids : parser.values(QStringLiteral("serial"))) {
        const int endpoint = wall.add_serial_endpoint();
        if (!add_chain(wall, endpoint, ids, out, wall.serial_path(endpoint))) {
            err << "cannot create a pseudo-terminal" << Qt::endl;
            return 1;
        }
    }
    // Faults are applied after every display has been added, because apply_fault rejects indexes
    // at or beyond display_count.
    for (const QString &setting : parser.values(QStringLiteral("fault"))) {
        if (!apply_fault(wall, setting)) {
            err << "bad fault: " << setting << Qt::endl;
            return 1;
        }
    }
    // Searches on loopback broadcast to 127.255.255.255: the displays answer them too.
    if (!wall.set_broadcast_search(true))
        err << "cannot answer searches on 127.255.255.255:5320; searches of single addresses still work" << Qt::endl;
    out << "light published in " << light_channel::channel_folder() << Qt::endl;
    // Without --control, only SIGINT or SIGTERM ends the event loop.
    if (parser.isSet(QStringLiteral("control")))
        take_commands(wall, app, out);
    out << "running; Ctrl+C stops" << Qt::endl;
    const int result = app.exec();
    // The wall is stopped only after the event loop has returned, whether through a signal or the
    // end of command input.
    wall.stop();
    return result;
}
