/*
 * Writes a fresh key and certificate into a temporary folder and serves them over https from a
 * background thread, so a test can point a client at a certificate that vouches only for itself.
 * The constructor works in a fixed order: write the PEM files, load them, bind a free port, start
 * listening, wait until the server runs. The destructor stops the server and then joins the
 * thread.
 */
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/storage/TempFolder.h"

namespace engine::testing {

// An https server on 127.0.0.1 whose certificate (for "localhost" and 127.0.0.1) is signed by
// nobody the system trusts: a client that checks certificates must refuse it.
class SelfSignedServer {
  public:
    SelfSignedServer() {
        WriteCertificate();
        mServer = std::make_unique<httplib::SSLServer>((mFolder / "cert.pem").c_str(),
                                                       (mFolder / "key.pem").c_str());
        if (!mServer->is_valid()) {
            throw std::runtime_error("the https test server could not load its certificate");
        }
        mServer->Get("/secret", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret", "text/plain");
        });
        // Binding happens before the thread starts, so mPort is already final when the thread
        // begins to listen.
        mPort = mServer->bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer->listen_after_bind(); });
        // Once this wait ends a test can connect at once, and stop() in the destructor meets a
        // server that is already running.
        while (!mServer->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~SelfSignedServer() {
        mServer->stop();
        mThread.join();
    }
    SelfSignedServer(const SelfSignedServer&) = delete;
    SelfSignedServer& operator=(const SelfSignedServer&) = delete;

    int Port() const { return mPort; }

  private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertFree {
        void operator()(X509* cert) const { X509_free(cert); }
    };
    struct ExtFree {
        void operator()(X509_EXTENSION* ext) const { X509_EXTENSION_free(ext); }
    };
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void WriteCertificate() {
        std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
        std::unique_ptr<X509, CertFree> cert(X509_new());
        if (!key || !cert) {
            throw std::runtime_error("could not make a test certificate");
        }
        // X.509 counts versions from zero: 2 means v3, the version that allows the extension added
        // below.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Valid from one hour ago until one hour from now, so the dates give a client no reason to
        // refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        // The issuer is the subject itself, and the key that signs below is the certificate's own.
        X509_set_issuer_name(cert.get(), name);
        std::unique_ptr<X509_EXTENSION, ExtFree> altNames(
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"));
        X509_add_ext(cert.get(), altNames.get(), -1);
        // Signing comes last because the signature covers the names, dates, key and extension set
        // above.
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
            throw std::runtime_error("could not sign the test certificate");
        }
        // Both files are closed, and so flushed, when this method returns, before the constructor
        // lets the server read them.
        std::unique_ptr<std::FILE, FileClose> certFile(std::fopen((mFolder / "cert.pem").c_str(), "w"));
        std::unique_ptr<std::FILE, FileClose> keyFile(std::fopen((mFolder / "key.pem").c_str(), "w"));
        if (!certFile || !keyFile || PEM_write_X509(certFile.get(), cert.get()) == 0 ||
            PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 0) {
            throw std::runtime_error("could not write the test certificate");
        }
    }

    TempFolder mFolder;
    std::unique_ptr<httplib::SSLServer> mServer;
    int mPort = 0;
    std::thread mThread;
};

}  // namespace engine::testing
