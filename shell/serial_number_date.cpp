/*
 * Derives a manufacture month from a serial number, choosing the latest decade that is not in the
 * future.
 */
#include "shell/serial_number_date.h"

namespace {

int month_of(QChar code)
{
    if (code >= QLatin1Char('1') && code <= QLatin1Char('9'))
        return code.digitValue();
    switch (code.unicode()) {
    case 'X':
        return 10;
    case 'Y':
        return 11;
    case 'Z':
        return 12;
    default:
        return 0;
    }
}

} // namespace

QDate serial_number_manufacture_date(const QString &serial, const QDate &today)
{
    const QString code = serial.toUpper();
    if ((code.size() != 9 && code.size() != 10) || !code[0].isDigit() || !today.isValid())
        return QDate();
    const int month = month_of(code[1]);
    if (month == 0)
        return QDate();
    // For today in May 2024: code '3' gives 2023 and is kept. Code '7' gives 2027, which is moved
    // back to 2017. Code '4' with month 'Z' gives December 2024, which is later than May and so
    // becomes 2014.
    int year = today.year() - today.year() % 10 + code[0].digitValue();
    if (year > today.year() || (year == today.year() && month > today.month()))
        year -= 10;
    return QDate(year, month, 1);
}

QDate serial_number_manufacture_date(const QString &serial)
{
    return serial_number_manufacture_date(serial, QDate::currentDate());
}
