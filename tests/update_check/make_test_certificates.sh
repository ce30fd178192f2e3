#!/bin/sh
# Writes into folder $1 a test certificate authority (ca.crt) and, for one
# server key (server.key), the certificates a client must accept or refuse
# on 127.0.0.1: trusted.crt (signed by the authority), wrong-name.crt (for
# another host), expired.crt (of the year 2000) and self-signed.crt.
set -eu
cd "$1"

cat > authority.cnf <<'CNF'
[ca]
default_ca = test_authority
[test_authority]
database = index.txt
unique_subject = no
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
[any_name]
commonName = supplied
[req]
distinguished_name = name
[name]
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign
[loopback]
subjectAltName = IP:127.0.0.1
[elsewhere]
subjectAltName = DNS:elsewhere.test
CNF
: > index.txt
echo 01 > serial

key="-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes"
openssl req -config authority.cnf -x509 $key -keyout ca.key -out ca.crt -days 2 \
    -subj "/CN=Tessaline Test Authority" -extensions authority 2>/dev/null
openssl req -config authority.cnf -new $key -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null

yesterday=$(date -u -d '1 day ago' +%Y%m%d%H%M%SZ)
tomorrow=$(date -u -d '1 day' +%Y%m%d%H%M%SZ)
# sign <file> <subject> <extensions> <from> <until>
sign() {
    openssl ca -config authority.cnf -batch -notext -cert ca.crt -keyfile ca.key -in server.csr -out "$1" \
        -subj "$2" -extensions "$3" -startdate "$4" -enddate "$5" 2>/dev/null
}
sign trusted.crt /CN=127.0.0.1 loopback "$yesterday" "$tomorrow"
sign wrong-name.crt /CN=elsewhere.test elsewhere "$yesterday" "$tomorrow"
sign expired.crt /CN=127.0.0.1 loopback 20000101000000Z 20010101000000Z
openssl req -config authority.cnf -x509 -key server.key -out self-signed.crt -days 2 -subj "/CN=127.0.0.1" \
    -extensions loopback 2>/dev/null
