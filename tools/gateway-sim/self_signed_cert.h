#pragma once

#include <string>

// A certificate for 127.0.0.1 and localhost, made fresh at every start so
// that no key is ever kept in the repository.
struct CertificateFiles {
    std::string certificate;
    std::string privateKey;
};

// Writes cert.pem and key.pem (mode 0600) into folder; throws on failure.
CertificateFiles makeSelfSignedCertificate(const std::string& folder);
