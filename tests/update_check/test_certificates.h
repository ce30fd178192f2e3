#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// Certificates made for one test run in a folder of their own: a test
// authority, and server certificates for 127.0.0.1 that it signs or not
// (see make_test_certificates.sh for their names).
class test_certificates
{
public:
    test_certificates();

    bool made() const { return m_made; }
    // What a server presents: the certificate |name| and the server key.
    QSslConfiguration server(const QString &name) const;
    // What a client trusts: the test authority alone.
    QSslConfiguration client() const;

private:
    QTemporaryDir m_folder;
    bool m_made = false;
};
