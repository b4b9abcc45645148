// Which addresses may be fetched, and where a redirect leads.
#include "weather/address_rule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace skyvigil {
namespace {

struct AddressCase {
  const char* url;
  bool allowed;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << '"' << c.url << '"';
}

class AllowedAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AllowedAddressTest, HttpsEverywhereHttpOnlyOnLoopback) {
  EXPECT_EQ(IsAllowedAddress(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AllowedAddressTest,
    ::testing::Values(
        AddressCase{"https://api.weatherapi.com/v1/current.json", true},
        AddressCase{"https://10.1.2.3:8443/x", true}, AddressCase{"HTTPS://Example.COM/", true},
        AddressCase{"http://127.0.0.1:8080/v1", true}, AddressCase{"http://127.255.254.1/", true},
        AddressCase{"http://localhost:1234/x", true}, AddressCase{"http://LocalHost/x", true},
        AddressCase{"http://[::1]:8080/x", true}, AddressCase{"http://0.0.0.0:8080/", false},
        AddressCase{"http://128.0.0.1/", false}, AddressCase{"http://126.255.255.255/", false},
        AddressCase{"http://10.0.0.1/", false}, AddressCase{"http://[::2]/", false},
        AddressCase{"http://[::ffff:10.0.0.1]/", false},
        AddressCase{"http://api.weatherapi.com/v1", false},
        AddressCase{"http://localhost.example.com/", false},
        AddressCase{"http://127.0.0.1.example.com/", false},
        AddressCase{"ftp://127.0.0.1/file", false}, AddressCase{"file:///etc/passwd", false},
        AddressCase{"127.0.0.1/v1", false}, AddressCase{"", false}));
INSTANTIATE_TEST_SUITE_P(
    Spellings, AllowedAddressTest,
    ::testing::Values(
        AddressCase{"http://[0:0:0:0:0:0:0:1]/", true}, AddressCase{"http://[::0:1]/", true},
        AddressCase{"http://[::]/", false}, AddressCase{"http://[::1/", false},
        AddressCase{"http://127.1/", false}, AddressCase{"http://0127.0.0.1/", false},
        AddressCase{"http://127.0.0.256/", false},
        AddressCase{"http://127.0.0.1@evil.example/", false},
        AddressCase{"http://evil.example#@127.0.0.1/", false},
        AddressCase{"http://127.0.0.1\\@evil.example/", false},
        AddressCase{"http://user:pw@127.0.0.1:80/", false},
        AddressCase{"http://user@127.0.0.1/", false},
        AddressCase{"https://user@example.com/", false},
        AddressCase{"http://127.0.0.1/a\\b", false}, AddressCase{"http://127.0.0.1:0/", false},
        AddressCase{"http://127.0.0.1:65536/", false}, AddressCase{"https://ex%61mple.com/", false},
        AddressCase{"https://example.com/caf\xC3\xA9", false},
        AddressCase{"https://example.com/\t", false}, AddressCase{"https://[::1%25eth0]/", false},
        AddressCase{"http://127.0.0.1:8x/", false}, AddressCase{"https:///x", false},
        AddressCase{"https://exa mple.com/", false}, AddressCase{"https:example.com", false}));
// Brackets hold an IPv6 address and nothing else, so that no client reads a
// name or an IPv4 address in them its own way.
INSTANTIATE_TEST_SUITE_P(
    Brackets, AllowedAddressTest,
    ::testing::Values(
        AddressCase{"https://[2001:db8::1]/", true},
        AddressCase{"https://[2001:DB8:0:0:8:800:200C:417A]:8443/", true},
        AddressCase{"https://[::]/", true}, AddressCase{"https://[1::]/", true},
        AddressCase{"https://[::ffff:192.0.2.1]/", true},
        AddressCase{"https://[1:2:3:4:5:6:1.2.3.4]/", true},
        AddressCase{"http://[0::0.0.0.1]/", true}, AddressCase{"https://[bad.cafe]/", false},
        AddressCase{"https://[1.2.3.4]/", false}, AddressCase{"https://[:::]/", false},
        AddressCase{"https://[]/", false}, AddressCase{"https://[1::2::3]/", false},
        AddressCase{"https://[1:2:3:4:5:6:7]/", false},
        AddressCase{"https://[1:2:3:4:5:6:7:8:9]/", false},
        AddressCase{"https://[1:2:3:4:5:6:7:8::]/", false},
        AddressCase{"https://[12345::]/", false}, AddressCase{"https://[:1::]/", false},
        AddressCase{"https://[1:]/", false}, AddressCase{"https://[1.2.3.4::]/", false},
        AddressCase{"https://[::1.2.3]/", false}, AddressCase{"https://[::1.2.3.4:5]/", false},
        AddressCase{"https://[::g]/", false}, AddressCase{"https://[::1]x/", false}));

// The parts every client connects to: whatever another parser might make of
// the text, the connection goes where these say.
TEST(ParseAllowedAddressTest, GivesThePartsItAccepted) {
  const struct {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* rebuilt;
  } cases[] = {
      {"http://127.0.0.1#@evil.com/x", "http", "127.0.0.1", 80, "/", "http://127.0.0.1/"},
      {"http://127.0.0.1:8080?@evil.com/x", "http", "127.0.0.1", 8080, "/?@evil.com/x",
       "http://127.0.0.1:8080/?@evil.com/x"},
      {"https://Api.Example.COM/v1/x.json?q=1#top", "https", "api.example.com", 443,
       "/v1/x.json?q=1", "https://api.example.com/v1/x.json?q=1"},
      {"https://example.com:443", "https", "example.com", 443, "/", "https://example.com/"},
      {"http://[::1]:8080/p", "http", "[::1]", 8080, "/p", "http://[::1]:8080/p"},
      {"http://localhost:/x", "http", "localhost", 80, "/x", "http://localhost/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parts = ParseAllowedAddress(c.url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->Url(), c.rebuilt);
  }
}

TEST(AllowedRedirectTest, NeverFromHttpsDownToPlainHttp) {
  const struct {
    const char* from;
    const char* location;
    const char* next;  // empty: refused
  } cases[] = {
      {"https://example.com/a", "http://127.0.0.1:8080/key", ""},
      {"https://example.com/a", "http://localhost/", ""},
      {"https://example.com/a", "//127.0.0.1/x", "https://127.0.0.1/x"},
      {"https://example.com/a", "https://other.example/b", "https://other.example/b"},
      {"http://127.0.0.1:81/a", "http://localhost:82/b", "http://localhost:82/b"},
      {"http://127.0.0.1:81/a", "https://example.com/b", "https://example.com/b"},
      {"http://127.0.0.1:81/a", "http://example.com/b", ""},
      {"http://127.0.0.1:81/a", "http://user@127.0.0.1/b", ""},
      {"http://127.0.0.1:81/a", "/b#@evil.com", "http://127.0.0.1:81/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.location);
    const auto next = AllowedRedirect(*ParseAllowedAddress(c.from), c.location);
    EXPECT_EQ(next ? next->Url() : "", c.next);
  }
}

TEST(ResolveRedirectTest, EveryKindOfReference) {
  const struct {
    const char* location;
    const char* expected;
  } cases[] = {
      {"https://other.example/x?y", "https://other.example/x?y"},
      {"//cdn.example/a", "https://cdn.example/a"},
      {"/softs/Skyvigil.zip", "https://host.example:8443/softs/Skyvigil.zip"},
      {"/a/./b/../c?q=1", "https://host.example:8443/a/c?q=1"},
      {"next.txt", "https://host.example:8443/v1/next.txt"},
      {"../up.txt", "https://host.example:8443/up.txt"},
      {"../../../top", "https://host.example:8443/top"},
      {"?page=2", "https://host.example:8443/v1/current.json?page=2"},
      {"", "https://host.example:8443/v1/current.json?key=k"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveRedirect("https://host.example:8443/v1/current.json?key=k", c.location),
              c.expected)
        << c.location;
  }
  EXPECT_EQ(ResolveRedirect("not an address", "/x"), "");
}

}  // namespace
}  // namespace skyvigil
