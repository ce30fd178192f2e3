/*
 * Lists the machine's serial ports through QSerialPortInfo and turns them into records. It also
 * judges whether a COM name stands for a present device. Names that the environment points at a
 * device are checked as character devices. This covers devices the port list never reports, which
 * named_serial_devices turns into records with only a port name, path and friendly name.
 */
#include "shell/serial_ports.h"

#include "display_protocol/serial_port_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <sys/stat.h>

namespace {

// COM1 to COM16, the names list_com_port_names produces and named_serial_devices checks.
constexpr int kComPortCount = 16;

// The kernel's bus name of a tty, from its sysfs device link.
QString bus_of(const QString &portName)
{
    const QFileInfo subsystem(QStringLiteral("/sys/class/tty/%1/device/subsystem").arg(portName));
    // The subsystem link points at the bus folder, so its last element is the bus name; a tty
    // without the link gives an empty name.
    return subsystem.exists() ? QFileInfo(subsystem.symLinkTarget()).fileName() : QString();
}

serial_port_record to_record(const QSerialPortInfo &info)
{
    serial_port_record record;
    record.portName = info.portName();
    record.physName = info.systemLocation();
    record.friendName = info.description();
    record.enumName = bus_of(info.portName());
    // Ports that do not report an identifier keep 0.
    record.vendorID = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
    record.productID = info.hasProductIdentifier() ? info.productIdentifier() : 0;
    return record;
}

serial_port_record named_device_record(const QString &name, const QString &path)
{
    serial_port_record record;
    // "/dev/ttyUSB0" gives the port name "ttyUSB0"; a path outside /dev is used whole.
    record.portName = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    record.physName = path;
    record.friendName = name;
    return record;
}

} // namespace

int list_com_port_names(QStringList &names)
{
    names.clear();
    for (int i = 1; i <= kComPortCount; ++i)
        names.append(QStringLiteral("COM%1").arg(i));
    return names.size();
}

int enumerate_serial_ports(QList<serial_port_record> &ports)
{
    ports.clear();
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append(to_record(info));
    return ports.size();
}

bool is_character_device(const QString &path)
{
    struct stat status;
    // stat follows links, so a link to a character device counts; an empty path is refused without
    // a system call.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

bool com_port_present(const QString &name, const QList<serial_port_record> &ports)
{
    const QString path = serial_port_path(name);
    if (path.isEmpty())
        return false;
    for (const serial_port_record &port : ports) {
        if (port.physName == path)
            return true;
    }
    // Reached only when no listed port has the path; the device check applies only when the name
    // has an environment override.
    return !serial_port_override_path(name).isEmpty() && is_character_device(path);
}

QList<serial_port_record> named_serial_devices()
{
    QList<serial_port_record> devices;
    QStringList names;
    list_com_port_names(names);
    for (const QString &name : names) {
        const QString path = serial_port_override_path(name);
        // An unset override gives an empty path, which is_character_device refuses, so that name
        // is skipped.
        if (is_character_device(path))
            devices.append(named_device_record(name, path));
    }
    return devices;
}
