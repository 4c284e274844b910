#pragma once
// Certificates for HTTPS tests, made at test time: a test CA with a server certificate it signed
// for 127.0.0.1 and localhost, and a self-signed certificate for the same names.
#include <filesystem>
#include <string>

namespace Kestrune::Tests {

struct TestCertificates {
    std::filesystem::path caFile;          // PEM certificate of the test CA
    std::filesystem::path serverCertFile;  // signed by the test CA
    std::filesystem::path serverKeyFile;
    std::filesystem::path selfSignedCertFile;
    std::filesystem::path selfSignedKeyFile;
};

// Writes the PEM files into `folder` (created when missing). Throws std::runtime_error.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace Kestrune::Tests
