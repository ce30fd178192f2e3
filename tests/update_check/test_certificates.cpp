/*
 * Makes the test certificates once by running a shell script on a temporary folder, then builds
 * server and client TLS configurations from the files it leaves there.
 */
#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

namespace {

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

test_certificates::test_certificates()
{
    if (!m_folder.isValid())
        return;
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedChannels);
    maker.start(QStringLiteral("/bin/sh"), {QStringLiteral(TEST_CERTIFICATE_MAKER), m_folder.path()});
    // Counts as made only on a normal exit with code 0 within 60 seconds.
    m_made = maker.waitForFinished(60000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
}

QSslConfiguration test_certificates::server(const QString &name) const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(file_bytes(m_folder.filePath(name + QStringLiteral(".crt")))));
    tls.setPrivateKey(QSslKey(file_bytes(m_folder.filePath(QStringLiteral("server.key"))), QSsl::Ec));
    // The server asks no certificate of its client.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

QSslConfiguration test_certificates::client() const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default authorities, so no system certificate is trusted.
    tls.setCaCertificates(QSslCertificate::fromPath(m_folder.filePath(QStringLiteral("ca.crt"))));
    return tls;
}
