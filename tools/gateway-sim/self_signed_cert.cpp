/*
 * Makes a P-256 key and a certificate signed with that same key, then writes both as PEM files.
 * makeSelfSignedCertificate fills the certificate field by field, hands the extensions to
 * addExtension and signs last, because the signature covers all that was set before. Both files go
 * through openPrivate, and the small deleters free the OpenSSL objects and close the streams on
 * every way out, exceptions included.
 */
#include "self_signed_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("certificate extension");
    // X509_add_ext stores a copy, so the local extension still has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// The mode is passed at creation, so a new file never exists with wider permissions. The returned
// stream owns the descriptor and may be null, which both callers test.
std::unique_ptr<FILE, FileClose> openPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path);
    return std::unique_ptr<FILE, FileClose>(fdopen(fd, "w"));
}

} // namespace

CertificateFiles makeSelfSignedCertificate(const std::string& folder, const CertificateSubject& subject) {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    if (!key)
        throw std::runtime_error("key generation");
    std::unique_ptr<X509, CertFree> cert(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(time(nullptr)));
    const long day = 24L * 3600;
    // With days = 7 the validity runs from an hour ago to seven days ahead. With days = -2 it runs
    // from three days ago to two days ago, so the start still precedes the end.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), subject.days > 0 ? -3600 : (subject.days - 1) * day);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), subject.days * day);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const std::string commonName = subject.name.empty() ? "127.0.0.1" : subject.name;
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // The issuer name is copied, so this has to follow the adding of the CN entry.
    X509_set_issuer_name(cert.get(), name);
    const std::string altNames = subject.name.empty() ? "IP:127.0.0.1,DNS:localhost" : "DNS:" + subject.name;
    addExtension(cert.get(), NID_subject_alt_name, altNames.c_str());
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    if (!X509_sign(cert.get(), key.get(), EVP_sha256()))
        throw std::runtime_error("certificate signature");

    CertificateFiles files{folder + "/cert.pem", folder + "/key.pem"};
    {
        auto out = openPrivate(files.privateKey);
        if (!out || !PEM_write_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
            throw std::runtime_error("cannot write the key");
    }
    {
        auto out = openPrivate(files.certificate);
        if (!out || !PEM_write_X509(out.get(), cert.get()))
            throw std::runtime_error("cannot write the certificate");
    }
    return files;
}
