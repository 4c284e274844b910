/*
 * Generates fresh keys and X.509 certificates with OpenSSL and writes them as PEM files.
 * MakeTestCertificates drives the helpers: it makes the CA first, because the server certificate
 * takes the CA's name as issuer and is signed with its key, then a certificate signed by its own
 * key. Failed checks throw, and the unique_ptr owners release the OpenSSL objects on the way out.
 */
#include "tests/support/http_server/test_certificates.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Kestrune::Tests {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("Test certificate: ") + what);
}

KeyPtr MakeKey() {
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Check(key != nullptr, "key generation failed");
    return key;
}

// `issuer` and `cert` form the context for values that OpenSSL derives from a certificate, such as
// "hash". X509_add_ext stores a copy, so the extension is freed here; -1 appends it.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key`, signed by `issuerKey` (with `issuer` as issuer name; null: self-signed).
CertPtr MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa, long serial) {
    CertPtr cert(X509_new(), &X509_free);
    Check(cert != nullptr, "X509_new");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, so a slightly slow clock still accepts it, until seven days from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before it
    // is copied as the issuer name.
    X509* issuerCert = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert));
    if (isCa) {
        AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
        // Clients match the host against these entries. Connecting by address needs the IP entry;
        // a DNS entry does not cover it.
        AddExtension(cert.get(), issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // "hash" is computed from the public key, which must therefore be set already.
    AddExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension above. X509_sign
    // returns the signature's length, hence the test for more than 0.
    Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void WriteCert(const std::filesystem::path& path, X509* cert) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "cannot write certificate");
    // The result is kept until the file is closed, so a failed write does not leak the handle.
    const bool ok = PEM_write_X509(file, cert) == 1;
    std::fclose(file);
    Check(ok, "PEM_write_X509");
}

void WriteKey(const std::filesystem::path& path, EVP_PKEY* key) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "cannot write key");
    // Without a cipher the key is written unencrypted and loads without a password.
    const bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    Check(ok, "PEM_write_PrivateKey");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Filled by position: the order must match the fields of TestCertificates, and since all are
    // paths a swap would still compile.
    TestCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server.key",
                           folder / "self_signed.pem", folder / "self_signed.key"};
    KeyPtr caKey = MakeKey();
    // The CA key is not written out, so nothing more can be signed by this CA once the function
    // returns.
    CertPtr ca = MakeCert(caKey.get(), "Kestrune Test CA", nullptr, nullptr, true, 1);
    KeyPtr serverKey = MakeKey();
    CertPtr server = MakeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false, 2);
    KeyPtr selfKey = MakeKey();
    // Same host names as the server certificate but no link to the CA, so a client that trusts
    // only ca.pem rejects it.
    CertPtr self = MakeCert(selfKey.get(), "127.0.0.1", nullptr, nullptr, false, 3);
    WriteCert(files.caFile, ca.get());
    WriteCert(files.serverCertFile, server.get());
    WriteKey(files.serverKeyFile, serverKey.get());
    WriteCert(files.selfSignedCertFile, self.get());
    WriteKey(files.selfSignedKeyFile, selfKey.get());
    return files;
}

}  // namespace Kestrune::Tests
