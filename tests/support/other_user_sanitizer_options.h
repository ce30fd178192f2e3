#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The sanitizer builds name their suppression files where they lie in the
// source tree. A test's child that runs as another user may not reach that
// place (a clone in a private folder), and its sanitizer then stops it with
// an error where it reads them (the leak check, at exit). This gives such a
// child copies that every user can read, for as long as the object lives.
class other_user_sanitizer_options
{
public:
    other_user_sanitizer_options()
        : m_open(m_folder.isValid()
                 && QFile::setPermissions(m_folder.path(), kReadable | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                               | QFileDevice::ExeOther))
    {}

    // |environment| with each sanitizer's suppression file replaced by a
    // readable copy; a file that cannot be copied stays named as it was.
    QProcessEnvironment applied_to(QProcessEnvironment environment)
    {
        if (!m_open)
            return environment;
        for (const QString &variable : environment.keys()) {
            if (!variable.endsWith(QLatin1String("SAN_OPTIONS")))
                continue;
            QStringList options = environment.value(variable).split(QLatin1Char(':'));
            const QLatin1String suppressions("suppressions=");
            for (QString &option : options) {
                if (option.startsWith(suppressions))
                    option = suppressions + readable_copy(option.mid(suppressions.size()), variable);
            }
            environment.insert(variable, options.join(QLatin1Char(':')));
        }
        return environment;
    }

private:
    static constexpr QFileDevice::Permissions kReadable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

    // A copy of |file| for |variable|, made once, or |file| itself when it cannot be made.
    QString readable_copy(const QString &file, const QString &variable)
    {
        const QString copy = QDir(m_folder.path()).filePath(variable + QStringLiteral(".supp"));
        if (QFile::exists(copy) || (QFile::copy(file, copy) && QFile::setPermissions(copy, kReadable)))
            return copy;
        return file;
    }

    QTemporaryDir m_folder;
    // Whether other users can read in the folder.
    const bool m_open;
};
