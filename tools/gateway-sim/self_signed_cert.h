#pragma once

#include <string>

// A certificate for 127.0.0.1 and localhost, made fresh at every start so
// that no key is ever kept in the repository.
struct CertificateFiles {
    std::string certificate;
    std::string privateKey;
};

// What the certificate says: by default it names 127.0.0.1 and localhost
// and holds for a week; tests of refused certificates ask for another name
// or for one that has expired.
struct CertificateSubject {
    std::string name; // the one name it is for; empty: 127.0.0.1 and localhost
    int days = 7;     // valid from an hour ago for this many days; negative: expired that many days ago
};

// Writes cert.pem and key.pem (mode 0600) into folder; throws on failure.
CertificateFiles makeSelfSignedCertificate(const std::string& folder, const CertificateSubject& subject = {});
