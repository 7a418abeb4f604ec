// An https portal whose certificate no one vouches for: the client must
// refuse it before anything (the password above all) is sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "framework/wsTranslationPortal.h"
#include "host/PlgError.h"

namespace {

// A TLS listener on the loopback address with a freshly made self-signed
// certificate for 127.0.0.1. It counts the bytes of application data it
// receives after a completed handshake.
class SelfSignedServer {
 public:
  SelfSignedServer() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_);
    SSL_CTX_use_PrivateKey(ctx_, key_);

    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SelfSignedServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }
  long receivedBytes() const { return received_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int s = accept(fd_, nullptr, nullptr);
      if (s < 0) continue;
      ++connections_;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, s);
      if (SSL_accept(ssl) == 1) {
        char buf[4096];
        int n = 0;
        while ((n = SSL_read(ssl, buf, sizeof buf)) > 0) received_ += n;
      }
      ERR_clear_error();
      SSL_free(ssl);
      close(s);
    }
  }

  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<long> received_{0};
  std::thread thread_;
};

TEST(PortalTls, AnUntrustedCertificateIsRefusedBeforeTheLoginIsSent) {
  SelfSignedServer server;
  const std::string adresa =
      "https://127.0.0.1:" + std::to_string(server.port()) + "/preklady/wsTranslationPortal.asmx";
  auto k = wsTranslationPortal::GetwsSoap({adresa, "http://vodovi.cz/preklady/"}, "PlugKorvelFakturyExp");
  try {
    k->Login("PlugKorvelFakturyExp", "Tajne-Heslo", 2);
    ADD_FAILURE() << "the login went through";
  } catch (const EPlgError& e) {
    const std::string zprava = e.what();
    EXPECT_EQ(zprava.rfind("Spojení s překladovým portálem " + adresa + " se nezdařilo (Login): ", 0), 0u) << zprava;
    EXPECT_NE(zprava.find("certificate"), std::string::npos) << zprava;
  }
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(server.receivedBytes(), 0);
}

}  // namespace
