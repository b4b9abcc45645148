// The HTTP port's contract, run against this platform's client and the local
// weather service that with_service.py starts beside the test program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fakes/service_control.h"
#include "fakes/temp_dir.h"
#include "platform/http_contract/client_under_test.h"
#include "weather/http_policy.h"

namespace skyvigil {
namespace {

using platform_test::FolderEntries;
using platform_test::ReadBytes;
using platform_test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::LoggedRequest;
using testing::MakeClientUnderTest;

constexpr char kKey[] = "0f1e2d3c4b5a69788796a5b4c3d2e1f";
constexpr char kUserAgent[] = "Mozilla/5.0 Gecko/41.0 Firefox/41.0";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

HttpRequest Post(std::string url, std::string body) {
  return {HttpRequest::Method::post, std::move(url), std::move(body)};
}

HttpRequest Get(std::string url) {
  return {HttpRequest::Method::get, std::move(url), ""};
}

std::string Header(const LoggedRequest& request, const std::string& name) {
  for (const auto& [header, value] : request.headers) {
    if (header == name)
      return value;
  }
  return "";
}

std::string LocationName(const HttpResponse& answer) {
  const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
  if (!json.is_object() || !json.contains("location"))
    return "";
  return json["location"]["name"].get<std::string>();
}

class HttpContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Environment("SKYVIGIL_SERVICE_URL").empty())
        << "run through with_service.py, which starts the local weather service";
    service_.Admin("reset");
  }

  std::string Weather(const std::string& request) { return service_.Url("/v1/" + request); }

  static HttpLimits Short(long transfer_ms) { return {1000, transfer_ms, 10, 16}; }

  std::unique_ptr<HttpClient> control_client_ = MakeClientUnderTest();
  testing::ServiceControl service_{*control_client_, Environment("SKYVIGIL_SERVICE_URL")};
  std::unique_ptr<HttpClient> client_ = MakeClientUnderTest();
};

TEST_F(HttpContractTest, PostSendsTheFormBodyAsAForm) {
  const std::string body = std::string("key=") + kKey + "&q=London&aqi=yes";
  const HttpResponse answer = client_->Perform(Post(Weather("current.json"), body));

  EXPECT_TRUE(answer.completed);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(LocationName(answer), "London");
  const std::vector<LoggedRequest> log = service_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].path, "/v1/current.json");
  EXPECT_EQ(log[0].body, body);
  EXPECT_EQ(Header(log[0], "User-Agent"), kUserAgent);
  EXPECT_EQ(Header(log[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(Header(log[0], "Content-Length"), std::to_string(body.size()));
}

TEST_F(HttpContractTest, GetSendsNoBody) {
  const HttpResponse answer = client_->Perform(Get(service_.Url("/projects/skyvigilversion.txt")));

  EXPECT_TRUE(answer.completed);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "0.36");
  const std::vector<LoggedRequest> log = service_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].body, "");
  EXPECT_EQ(Header(log[0], "Content-Type"), "");
  EXPECT_EQ(Header(log[0], "User-Agent"), kUserAgent);
}

struct StatusCase {
  const char* name;
  std::string path;
  std::string body;
  long status;
  const char* body_part;
};

TEST_F(HttpContractTest, StatusIsRecordedButTheAnswerStillCounts) {
  const std::string key = std::string("key=") + kKey;
  const std::vector<StatusCase> cases = {
      {"unknown place", "/v1/current.json", key + "&q=Atlantis&aqi=yes", 400,
       R"({"error":{"code":1006,"message":"No matching location found."}})"},
      {"wrong key", "/v1/current.json", "key=0000&q=London&aqi=yes", 401,
       R"({"error":{"code":2006,"message":"API key is invalid."}})"},
      {"missing key", "/v1/search.json", "q=London", 401,
       R"({"error":{"code":1002,"message":"API key is invalid or not provided."}})"},
      {"unknown path", "/nothing/here", "", 404, "404 Not Found"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse answer = client_->Perform(Post(service_.Url(c.path), c.body));
    EXPECT_TRUE(answer.completed);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_THAT(answer.body, HasSubstr(c.body_part));
  }
}

TEST_F(HttpContractTest, BatchAnswersComeInListOrderWhateverOrderTheyFinish) {
  // The version file drips out slowly, so the first request finishes last.
  service_.Admin("fault", R"({"kind":"drip","interval_ms":150,"permanent":true,
                              "path":"/projects/skyvigilversion.txt"})");
  service_.Admin("fault", R"({"kind":"close","permanent":true,"path":"/v1/search.json"})");
  const std::string key = std::string("key=") + kKey;
  const std::vector<HttpRequest> requests = {
      Get(service_.Url("/projects/skyvigilversion.txt")),
      Post(Weather("current.json"), key + "&q=Tokyo&aqi=yes"),
      Post(Weather("search.json"), key + "&q=Lon"),
      Post(Weather("current.json"), key + "&q=10001&aqi=yes"),
      Post(Weather("forecast.json"), key + "&q=Berlin&days=2&alerts=yes"),
      Post(Weather("current.json"), key + "&q=Nowhere&aqi=yes"),
  };
  const std::vector<HttpResponse> answers = client_->PerformBatch(requests);

  ASSERT_EQ(answers.size(), requests.size());
  EXPECT_TRUE(answers[0].completed);
  EXPECT_EQ(answers[0].body, "0.36");
  EXPECT_EQ(LocationName(answers[1]), "Tokyo");
  EXPECT_FALSE(answers[2].completed);
  EXPECT_EQ(answers[2].status, 0);
  EXPECT_EQ(LocationName(answers[3]), "New York");
  EXPECT_EQ(LocationName(answers[4]), "Berlin");
  EXPECT_EQ(answers[5].status, 400);
  EXPECT_EQ(service_.Log().size(), requests.size());
}

TEST_F(HttpContractTest, EmptyBatchGivesNoAnswers) {
  EXPECT_THAT(client_->PerformBatch({}), IsEmpty());
  EXPECT_THAT(service_.Log(), IsEmpty());
}

TEST_F(HttpContractTest, NonJsonBodyIsDeliveredAsIs) {
  service_.Admin("fault", R"({"kind":"non_json"})");
  const HttpResponse answer = client_->Perform(Post(Weather("current.json"), "q=London"));
  EXPECT_TRUE(answer.completed);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body,
            "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>");
}

TEST_F(HttpContractTest, TruncatedBodyIsAFailedTransfer) {
  service_.Admin("fault", R"({"kind":"truncated"})");
  const HttpResponse answer = client_->Perform(
      Post(Weather("current.json"), std::string("key=") + kKey + "&q=London&aqi=yes"));
  EXPECT_FALSE(answer.completed);
  EXPECT_EQ(answer.status, 200);
  // Whatever part arrived is kept, but it is no complete answer.
  EXPECT_THAT(answer.body, ::testing::StartsWith(R"({"location":{"name":"London")"));
}

struct SizeCase {
  const char* name;
  std::size_t size;
  bool with_length;
  bool completed;
};

// The clients hold no more of an answer than the core would read.
TEST_F(HttpContractTest, BodiesAreCappedAtTheServiceAnswerLimit) {
  constexpr std::size_t kCap = kMaxServiceAnswerBytes;
  const std::vector<SizeCase> cases = {
      {"exactly the cap, length given", kCap, true, true},
      {"exactly the cap, until close", kCap, false, true},
      {"one byte over, length given", kCap + 1, true, false},
      {"one byte over, until close", kCap + 1, false, false},
      {"eight mebibytes, length given", 8u << 20, true, false},
      {"eight mebibytes, until close", 8u << 20, false, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json fault = {{"kind", "oversize"}, {"size", c.size}, {"length", c.with_length}};
    service_.Admin("fault", fault.dump());
    const HttpResponse answer = client_->Perform(Post(Weather("current.json"), "q=x"));
    EXPECT_EQ(answer.completed, c.completed);
    if (c.completed) {
      EXPECT_EQ(answer.body.size(), c.size);
      EXPECT_EQ(answer.body.substr(0, 13), R"({"location": )");
    } else {
      EXPECT_THAT(answer.body, IsEmpty());
    }
  }
}

// The limits below are far apart, so only the limit under test can end the
// request; a client without it would hang until CTest stops the test.
struct LimitCase {
  const char* name;
  std::string fault;
  HttpLimits limits;
};

TEST_F(HttpContractTest, TransferLimitEndsSlowAnswers) {
  const std::vector<LimitCase> cases = {
      {"slow drip", R"({"kind":"drip","interval_ms":1000,"permanent":true})", {1000, 1500, 10, 16}},
      {"no answer", R"({"kind":"hang","permanent":true})", {1000, 800, 10, 16}},
      // Five hops of 400 ms each: every hop is short, the whole chain is not.
      {"redirect chain",
       R"({"kind":"redirect","location":"/v1/current.json","status":307,"count":5})",
       {1000, 1200, 10, 16}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    service_.Admin("reset");
    service_.Admin("delay", R"({"ms":400})");
    service_.Admin("fault", c.fault);
    const HttpResponse answer =
        MakeClientUnderTest(c.limits)->Perform(Post(Weather("current.json"), "q=London"));
    EXPECT_FALSE(answer.completed);
    if (c.fault.find("hang") != std::string::npos) {
      EXPECT_EQ(answer.status, 0);
      EXPECT_THAT(answer.body, IsEmpty());
    }
  }
}

TEST_F(HttpContractTest, ConnectionSetUpHasItsOwnLimit) {
  const std::string port = Environment("SKYVIGIL_STALLED_PORT");
  ASSERT_FALSE(port.empty());
  // No answer to the connection attempt: only the 500 ms set-up limit can end it.
  const HttpResponse answer =
      MakeClientUnderTest({500, 3600000, 10, 16})->Perform(Get("http://127.0.0.1:" + port + "/"));
  EXPECT_FALSE(answer.completed);
  EXPECT_EQ(answer.status, 0);
}

TEST_F(HttpContractTest, ClosedOrRefusedConnectionIsAFailedTransfer) {
  service_.Admin("fault", R"({"kind":"close"})");
  const std::vector<std::string> urls = {
      Weather("current.json"),
      "http://127.0.0.1:" + Environment("SKYVIGIL_CLOSED_PORT") + "/v1/current.json"};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const HttpResponse answer = client_->Perform(Post(url, "q=London"));
    EXPECT_FALSE(answer.completed);
    EXPECT_EQ(answer.status, 0);
    EXPECT_THAT(answer.body, IsEmpty());
  }
}

TEST_F(HttpContractTest, SelfSignedCertificateFails) {
  const std::string origin = Environment("SKYVIGIL_TLS_URL");
  if (origin.empty())
    GTEST_SKIP() << "openssl could not make a self-signed certificate";
  for (const std::string& host :
       {origin, "https://localhost:" + origin.substr(origin.rfind(':') + 1)}) {
    SCOPED_TRACE(host);
    const HttpResponse answer =
        client_->Perform(Post(host + "/v1/current.json", std::string("key=") + kKey + "&q=London"));
    EXPECT_FALSE(answer.completed);
    EXPECT_EQ(answer.status, 0);
    EXPECT_THAT(answer.body, IsEmpty());
  }
}

TEST_F(HttpContractTest, RedirectKeepsPostFor307And308) {
  for (const char* status : {"307", "308"}) {
    SCOPED_TRACE(status);
    service_.ClearLog();
    service_.Admin("fault", std::string(R"({"kind":"redirect","status":)") + status +
                                R"(,"location":"/v1/current.json","path":"/v1/forecast.json"})");
    const std::string body = std::string("key=") + kKey + "&q=Paris&aqi=yes";
    const HttpResponse answer = client_->Perform(Post(Weather("forecast.json"), body));

    EXPECT_TRUE(answer.completed);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(LocationName(answer), "Paris");
    const std::vector<LoggedRequest> log = service_.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].path, "/v1/current.json");
    EXPECT_EQ(log[1].body, body);
    EXPECT_EQ(Header(log[1], "User-Agent"), kUserAgent);
    EXPECT_EQ(Header(log[1], "Content-Type"), "application/x-www-form-urlencoded");
  }
}

TEST_F(HttpContractTest, RedirectTurnsPostIntoGetFor301To303) {
  for (const char* status : {"301", "302", "303"}) {
    SCOPED_TRACE(status);
    service_.ClearLog();
    service_.Admin("fault", std::string(R"({"kind":"redirect","status":)") + status +
                                R"(,"location":")" + service_.Url("/projects/skyvigilversion.txt") +
                                R"("})");
    const HttpResponse answer = client_->Perform(Post(Weather("current.json"), "q=London"));

    EXPECT_TRUE(answer.completed);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "0.36");
    const std::vector<LoggedRequest> log = service_.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_EQ(log[1].path, "/projects/skyvigilversion.txt");
    EXPECT_EQ(log[1].body, "");
  }
}

// 0.0.0.0 is no loopback address, yet a connection to it reaches the local
// service: the rule, not the network, must stop these requests.
std::string AnyAddressUrl(const testing::ServiceControl& service, const std::string& path) {
  const std::string origin = service.Url("");
  return "http://0.0.0.0:" + origin.substr(origin.rfind(':') + 1) + path;
}

TEST_F(HttpContractTest, PlainHttpToANonLoopbackHostIsNeverSent) {
  const std::vector<HttpResponse> answers = client_->PerformBatch(
      {Post(AnyAddressUrl(service_, "/v1/current.json"), std::string("key=") + kKey + "&q=Paris"),
       Get(service_.Url("/projects/skyvigilversion.txt"))});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].completed);
  EXPECT_EQ(answers[0].status, 0);
  EXPECT_THAT(answers[0].body, IsEmpty());
  EXPECT_TRUE(answers[1].completed);
  const std::vector<LoggedRequest> log = service_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].path, "/projects/skyvigilversion.txt");
}

TEST_F(HttpContractTest, RedirectFromLoopbackToPlainHttpElsewhereIsRefused) {
  for (const char* status : {"302", "307"}) {
    SCOPED_TRACE(status);
    service_.ClearLog();
    service_.Admin("fault", std::string(R"({"kind":"redirect","status":)") + status +
                                R"(,"location":")" + AnyAddressUrl(service_, "/v1/current.json") +
                                R"(","path":"/v1/forecast.json"})");
    const HttpResponse answer = client_->Perform(
        Post(Weather("forecast.json"), std::string("key=") + kKey + "&q=Paris&aqi=yes"));
    EXPECT_FALSE(answer.completed);
    const std::vector<LoggedRequest> log = service_.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/v1/forecast.json");
  }
}

// Addresses another parser reads differently from the rule: the client goes
// to the host and path the rule accepted, or nowhere. `{port}` is the service's.
TEST_F(HttpContractTest, TheClientConnectsWhereTheRuleSaysOrNowhere) {
  const std::string origin = service_.Url("");
  const std::string port = origin.substr(origin.rfind(':') + 1);
  const struct {
    const char* url;
    const char* logged_path;  // nullptr: nothing may reach the service
  } cases[] = {
      {"http://127.0.0.1:{port}#@0.0.0.0:{port}/projects/skyvigilversion.txt", "/"},
      {"http://127.0.0.1:{port}?@0.0.0.0:{port}/projects/skyvigilversion.txt", "/"},
      {"http://127.0.0.1:{port}/projects/skyvigilversion.txt#@0.0.0.0:1/",
       "/projects/skyvigilversion.txt"},
      {"http://user@127.0.0.1:{port}/projects/skyvigilversion.txt", nullptr},
      {"http://u:p@localhost:{port}/projects/skyvigilversion.txt", nullptr},
      {"http://127.0.0.1:{port}\\@0.0.0.0:{port}/projects/skyvigilversion.txt", nullptr},
      {"http://127.0.0.1:{port}/projects\\skyvigilversion.txt", nullptr},
      {"http://127.0.0.1:{port}/projects/skyvigil version.txt", nullptr},
  };
  for (const auto& c : cases) {
    std::string url = c.url;
    for (size_t at; (at = url.find("{port}")) != std::string::npos;)
      url.replace(at, 6, port);
    SCOPED_TRACE(url);
    service_.ClearLog();
    const HttpResponse answer = client_->Perform(Get(url));
    const std::vector<LoggedRequest> log = service_.Log();
    if (c.logged_path == nullptr) {
      EXPECT_FALSE(answer.completed);
      EXPECT_THAT(log, IsEmpty());
    } else {
      EXPECT_TRUE(answer.completed);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].path, c.logged_path);
    }
  }
}

TEST_F(HttpContractTest, RedirectToAnAddressNamingAUserIsRefused) {
  const std::string origin = service_.Url("");
  service_.Admin("fault", R"({"kind":"redirect","location":"http://user@localhost:)" +
                              origin.substr(origin.rfind(':') + 1) +
                              R"(/projects/skyvigilversion.txt","status":307})");
  const HttpResponse answer = client_->Perform(Get(service_.Url("/softs/Skyvigil.zip")));
  EXPECT_FALSE(answer.completed);
  const std::vector<LoggedRequest> log = service_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].path, "/softs/Skyvigil.zip");
}

TEST_F(HttpContractTest, RedirectToAnotherLoopbackAddressIsFollowed) {
  const std::string origin = service_.Url("");
  service_.Admin("fault", R"({"kind":"redirect","location":"http://localhost:)" +
                              origin.substr(origin.rfind(':') + 1) +
                              R"(/projects/skyvigilversion.txt","status":302})");
  const HttpResponse answer = client_->Perform(Get(service_.Url("/softs/Skyvigil.zip")));
  EXPECT_TRUE(answer.completed);
  EXPECT_EQ(answer.body, "0.36");
}

struct LoopCase {
  int max_redirects;
  int redirects;  // how many hops the service redirects before answering
  bool completed;
};

TEST_F(HttpContractTest, RedirectsAreLimited) {
  const std::vector<LoopCase> cases = {
      {10, 10, true}, {10, 11, false}, {10, 1000, false},
      {3, 3, true},   {3, 4, false},   {0, 1, false},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.max_redirects << " allowed, " << c.redirects);
    service_.Admin("reset");
    nlohmann::json fault = {{"kind", "redirect"},
                            {"location", "/projects/skyvigilversion.txt"},
                            {"status", 302},
                            {"count", c.redirects}};
    service_.Admin("fault", fault.dump());
    const HttpResponse answer = MakeClientUnderTest({3000, 20000, c.max_redirects, 16})
                                    ->Perform(Get(service_.Url("/projects/skyvigilversion.txt")));

    EXPECT_EQ(answer.completed, c.completed);
    if (c.completed) {
      EXPECT_EQ(answer.body, "0.36");
    }
    const size_t requests = static_cast<size_t>(std::min(c.redirects, c.max_redirects) + 1);
    EXPECT_EQ(service_.Log().size(), requests);
  }
}

TEST_F(HttpContractTest, DownloadWritesExactlyTheArchiveBytes) {
  std::string archive;
  for (unsigned i = 0; i < 300000; ++i)
    archive.push_back(static_cast<char>((i * 7919u) % 251u));
  // The control interface takes binary bytes as base64.
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t i = 0; i < archive.size(); i += 3) {
    const auto byte = [&](size_t k) {
      return k < archive.size() ? static_cast<unsigned char>(archive[k]) : 0u;
    };
    const unsigned triple = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    encoded += kAlphabet[(triple >> 18) & 63];
    encoded += kAlphabet[(triple >> 12) & 63];
    encoded += i + 1 < archive.size() ? kAlphabet[(triple >> 6) & 63] : '=';
    encoded += i + 2 < archive.size() ? kAlphabet[triple & 63] : '=';
  }
  service_.Admin("archive", nlohmann::json{{"base64", encoded}}.dump());

  TempDir folder;
  const std::filesystem::path target = folder.path() / "Skyvigil.zip";
  {
    std::ofstream old(target, std::ios::binary);
    old << "an older archive";
  }
  EXPECT_TRUE(client_->Download(service_.Url("/softs/Skyvigil.zip"), target).saved);
  const std::string written = ReadBytes(target);
  EXPECT_EQ(written.size(), archive.size());
  EXPECT_TRUE(written == archive);  // no diff print for 300 kB of binary
  EXPECT_THAT(FolderEntries(folder.path()), ElementsAre("Skyvigil.zip"));
  const std::vector<LoggedRequest> log = service_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/softs/Skyvigil.zip");
  EXPECT_EQ(Header(log[0], "User-Agent"), kUserAgent);
}

TEST_F(HttpContractTest, DownloadKeepsOnlyTheFinalBodyAfterRedirects) {
  service_.Admin("archive", R"({"text":"PK archive"})");
  service_.Admin("fault", R"({"kind":"redirect","location":"/softs/Skyvigil.zip",
                              "status":302,"count":2})");
  TempDir folder;
  const std::filesystem::path target = folder.path() / "Skyvigil.zip";
  EXPECT_TRUE(client_->Download(service_.Url("/softs/Skyvigil.zip"), target).saved);
  EXPECT_EQ(ReadBytes(target), "PK archive");
}

struct DownloadStatusCase {
  const char* name;
  std::string fault;  // on the archive's path
  bool saved;
  long status;
};

std::string Answered(long status, const std::string& body) {
  return nlohmann::json{{"kind", "raw"},
                        {"status", status},
                        {"body", body},
                        {"content_type", "application/zip"},
                        {"path", "/softs/Skyvigil.zip"}}
      .dump();
}

// An error page never becomes the archive: only a 2xx answer's body is kept,
// and the status is told either way.
TEST_F(HttpContractTest, DownloadKeepsOnlyTheBodyOfA2xxAnswer) {
  const std::string page = "<html><body><h1>Not here</h1></body></html>";
  const std::vector<DownloadStatusCase> cases = {
      {"201", Answered(201, "PK archive"), true, 201},
      {"299", Answered(299, "PK archive"), true, 299},
      {"300 without a Location", Answered(300, page), false, 300},
      {"404", Answered(404, page), false, 404},
      {"404 without a body", Answered(404, ""), false, 404},
      {"a redirect to a missing file",
       R"({"kind":"redirect","location":"/softs/missing.zip","status":302})", false, 404},
  };
  for (const DownloadStatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    service_.Admin("reset");
    service_.Admin("fault", c.fault);
    TempDir folder;
    const std::filesystem::path target = folder.path() / "Skyvigil.zip";
    {
      std::ofstream old(target, std::ios::binary);
      old << "an older archive";
    }
    const DownloadResult result = client_->Download(service_.Url("/softs/Skyvigil.zip"), target);
    EXPECT_EQ(result.saved, c.saved);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(FolderEntries(folder.path()),
              c.saved ? std::vector<std::string>{"Skyvigil.zip"} : std::vector<std::string>{});
    if (c.saved) {
      EXPECT_EQ(ReadBytes(target), "PK archive");
    }
  }
}

struct DownloadFailure {
  const char* name;
  std::string fault;
  long transfer_ms;
};

TEST_F(HttpContractTest, FailedDownloadLeavesNoFile) {
  const std::vector<DownloadFailure> cases = {
      {"truncated", R"({"kind":"truncated"})", 5000},
      {"closed", R"({"kind":"close"})", 5000},
      {"slow drip", R"({"kind":"drip","interval_ms":500})", 1000},
      {"no answer", R"({"kind":"hang"})", 800},
      {"redirect loop", R"({"kind":"redirect","location":"/softs/Skyvigil.zip","permanent":true})",
       5000},
      {"redirect off loopback",
       R"({"kind":"redirect","location":")" + AnyAddressUrl(service_, "/softs/Skyvigil.zip") +
           R"("})",
       5000},
  };
  for (const DownloadFailure& c : cases) {
    SCOPED_TRACE(c.name);
    service_.Admin("reset");
    service_.Admin("fault", c.fault);
    TempDir folder;
    const std::filesystem::path target = folder.path() / "Skyvigil.zip";
    {
      std::ofstream old(target, std::ios::binary);
      old << "an older archive";
    }
    EXPECT_FALSE(MakeClientUnderTest(Short(c.transfer_ms))
                     ->Download(service_.Url("/softs/Skyvigil.zip"), target)
                     .saved);
    EXPECT_THAT(FolderEntries(folder.path()), IsEmpty());
  }
}

struct ProgressCase {
  const char* name;
  std::size_t size;    // of the archive
  std::string fault;   // on the archive's path; empty: none
  uint64_t cancel_at;  // the listener says false once this much arrived
  bool completed;
  uint64_t last_received;  // of the last report; at least this when cancelled
  uint64_t last_total;
};

TEST_F(HttpContractTest, DownloadReportsItsProgressAndEndsWhenCancelled) {
  constexpr uint64_t kNever = UINT64_MAX;
  const std::vector<ProgressCase> cases = {
      {"length given", 100000, "", kNever, true, 100000, 100000},
      {"until close", 100000,
       R"({"kind":"oversize","size":100000,"length":false,"path":"/softs/Skyvigil.zip"})", kNever,
       true, 100000, 0},
      {"cancelled at once", 100000, "", 0, false, 0, 100000},
      // A byte every 100 ms: uncancelled, the archive would arrive within a second.
      {"cancelled on a slow server", 10,
       R"({"kind":"drip","interval_ms":100,"path":"/softs/Skyvigil.zip"})", 1, false, 1, 10},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive(c.size, 'z');
    service_.Admin("reset");
    service_.Admin("archive", nlohmann::json{{"text", archive}}.dump());
    if (!c.fault.empty())
      service_.Admin("fault", c.fault);
    TempDir folder;
    std::vector<std::pair<uint64_t, uint64_t>> reports;
    const bool completed =
        client_
            ->Download(service_.Url("/softs/Skyvigil.zip"), folder.path() / "Skyvigil.zip",
                       [&](uint64_t received, uint64_t total) {
                         reports.emplace_back(received, total);
                         return received < c.cancel_at;
                       })
            .saved;
    EXPECT_EQ(completed, c.completed);
    EXPECT_THAT(FolderEntries(folder.path()), c.completed ? std::vector<std::string>{"Skyvigil.zip"}
                                                          : std::vector<std::string>{});
    ASSERT_FALSE(reports.empty());
    // Before the answer's head a client may report nothing of the length.
    const auto last = std::find_if(reports.rbegin(), reports.rend(),
                                   [](const auto& r) { return r.first > 0 || r.second > 0; });
    if (c.cancel_at == 0) {
      EXPECT_EQ(reports.size(), 1u);
      continue;
    }
    ASSERT_NE(last, reports.rend());
    if (c.completed)
      EXPECT_EQ(last->first, c.last_received);
    else  // a byte or two may come in one block
      EXPECT_THAT(last->first,
                  ::testing::AllOf(::testing::Ge(c.last_received), ::testing::Lt(archive.size())));
    EXPECT_EQ(last->second, c.last_total);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
  }
}

TEST_F(HttpContractTest, DownloadOverPlainHttpElsewhereIsNeverSent) {
  TempDir folder;
  const std::filesystem::path target = folder.path() / "Skyvigil.zip";
  EXPECT_FALSE(client_->Download(AnyAddressUrl(service_, "/softs/Skyvigil.zip"), target).saved);
  EXPECT_THAT(FolderEntries(folder.path()), IsEmpty());
  EXPECT_THAT(service_.Log(), IsEmpty());
}

TEST_F(HttpContractTest, DownloadIntoAMissingFolderFails) {
  TempDir folder;
  EXPECT_FALSE(client_
                   ->Download(service_.Url("/softs/Skyvigil.zip"),
                              folder.path() / "no-such-folder" / "Skyvigil.zip")
                   .saved);
  EXPECT_THAT(FolderEntries(folder.path()), IsEmpty());
}

TEST_F(HttpContractTest, OneClientServesTwoThreadsAtOnce) {
  service_.Admin("delay", R"({"ms":50})");
  service_.Admin("archive", R"({"text":"archive bytes"})");
  TempDir folder;
  const std::filesystem::path target = folder.path() / "Skyvigil.zip";
  const std::string key = std::string("key=") + kKey;

  auto update_thread = std::async(std::launch::async, [&] {
    bool all = true;
    for (int i = 0; i < 5; ++i) {
      all = client_->Download(service_.Url("/softs/Skyvigil.zip"), target).saved && all;
      all = client_->Perform(Get(service_.Url("/projects/skyvigilversion.txt"))).body == "0.36" &&
            all;
    }
    return all;
  });
  for (int i = 0; i < 5; ++i) {
    const std::vector<HttpResponse> answers =
        client_->PerformBatch({Post(Weather("current.json"), key + "&q=Sydney&aqi=yes"),
                               Post(Weather("current.json"), key + "&q=Toronto&aqi=yes")});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(LocationName(answers[0]), "Sydney");
    EXPECT_EQ(LocationName(answers[1]), "Toronto");
  }
  EXPECT_TRUE(update_thread.get());
  EXPECT_EQ(ReadBytes(target), "archive bytes");
}

}  // namespace
}  // namespace skyvigil
