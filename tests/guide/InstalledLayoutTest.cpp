// The installed program: `cmake --install` into a temporary prefix, then the
// demo flow run from there with nothing of the build folder in reach (its
// own registry in a fresh home), and the Debian package that cpack builds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InstalledLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/install-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs a shell command in the test folder; standard output is returned,
  // the exit status goes to `status`.
  std::string shell(const std::string& command, int& status) {
    const std::string full = "cd '" + dir_.string() + "' && (" + command + ") >out.txt 2>err.txt </dev/null";
    const int raw = std::system(full.c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    lastErr_ = readFile(dir_ / "err.txt");
    return readFile(dir_ / "out.txt");
  }
  // The installed program with a fresh home and no registry folder given.
  std::string sim(const std::string& args, int& status) {
    return shell("env -u VODOVI_REGISTRY_DIR -u XDG_DATA_HOME HOME='" + (dir_ / "home").string() + "' PATH=/usr/bin:/bin '" +
                     (dir_ / "usr" / "bin" / "vodovi-sim").string() + "' " + args,
                 status);
  }
  fs::path dir_;
  std::string lastErr_;
};

}  // namespace

TEST_F(InstalledLayoutTest, InstalledProgramFindsItsPluginAndRunsTheDemoFlow) {
  int status = 0;
  shell(std::string("cmake --install '") + TEST_BUILD_DIR + "' --prefix '" + (dir_ / "usr").string() + "'", status);
  ASSERT_EQ(status, 0) << lastErr_;
  const fs::path module = dir_ / "usr" / VODOVI_MODULE_DIR / "PlugKorvelFakturyExp.so";
  for (const fs::path& p : {dir_ / "usr" / "bin" / "vodovi-sim", module,
                            dir_ / "usr" / VODOVI_MODULE_DIR / "libvodovi_com.so",
                            dir_ / "usr" / "share" / "man" / "man1" / "vodovi-sim.1.gz",
                            dir_ / "usr" / "share" / "bash-completion" / "completions" / "vodovi-sim",
                            dir_ / "usr" / "share" / "doc" / "plugkorvelfakturyexp" / "copyright",
                            dir_ / "usr" / "share" / "doc" / "plugkorvelfakturyexp" / "guide.md",
                            dir_ / "usr" / "share" / "doc" / "plugkorvelfakturyexp" / "README.md"})
    EXPECT_TRUE(fs::exists(p)) << p;

  const std::string version = sim("--version", status);
  EXPECT_EQ(status, 0) << lastErr_;
  EXPECT_EQ(version.rfind("vodovi-sim 1.0.2026.0226 (stand-in Vodovi host 3.0.2026.0101)\n", 0), 0u) << version;
  EXPECT_NE(version.find("PlugKorvelFakturyExp 1.0.2026.0226 (" + module.string() + ")\n"), std::string::npos) << version;

  sim("init demo.db --demo edi --now 2026-12-14T09:30:00", status);
  ASSERT_EQ(status, 0) << lastErr_;
  // Registered on first use in the user's own registry, naming the installed module.
  const std::string record = readFile(dir_ / "home" / ".local" / "share" / "vodovi-sim" / "registry" /
                                      "PlugKorvelFakturyExp.go.reg");
  EXPECT_NE(record.find("Module=" + module.string() + "\n"), std::string::npos) << record;

  const std::string ids = sim("sql demo.db --ids \"SELECT dz.ID FROM TabDokladyZbozi dz INNER JOIN TabCisOrg o ON "
                              "o.CisloOrg = dz.CisloOrg LEFT OUTER JOIN TabCisOrg_EXT e ON e.ID = o.ID "
                              "WHERE dz.DruhPohybuZbo IN (13, 14) AND ISNULL(e._formatExportInvoice, 0) <> 9 ORDER BY dz.ID\"",
                              status);
  ASSERT_EQ(status, 0) << lastErr_;
  const std::string marked = ids.substr(0, ids.find('\n'));
  const std::string out = sim("action demo.db --browse=29 --action ExportEdiInvoices --current " +
                                  marked.substr(0, marked.find(',')) + " --marked " + marked +
                                  " --answer 'Exportovat označené doklady?=yes' --now 2026-12-14T09:30:00",
                              status);
  EXPECT_EQ(status, 0) << out << lastErr_;
  const size_t documents = static_cast<size_t>(std::count(marked.begin(), marked.end(), ',')) + 1;
  EXPECT_NE(out.find("OK " + std::to_string(documents) + "  WARN 0  ERR 0"), std::string::npos) << out;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "edi"))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, documents);
}

TEST_F(InstalledLayoutTest, CpackBuildsADebianPackageThatLintianAcceptsAndDpkgInstallsAndRemoves) {
  int status = 0;
  shell(std::string("cpack --config '") + TEST_BUILD_DIR + "/CPackConfig.cmake' -B '" + (dir_ / "pkg").string() + "'",
        status);
  ASSERT_EQ(status, 0) << lastErr_;
  fs::path deb, ddeb;
  for (const auto& e : fs::directory_iterator(dir_ / "pkg")) {
    if (e.path().extension() == ".deb") deb = e.path();
    if (e.path().extension() == ".ddeb") ddeb = e.path();
  }
  ASSERT_FALSE(deb.empty());
  ASSERT_FALSE(ddeb.empty()) << "no debug-symbols package";
  EXPECT_EQ(deb.filename().string().rfind("plugkorvelfakturyexp_1.0.2026.0226_", 0), 0u) << deb;
  const std::string contents = shell("dpkg-deb -c '" + deb.string() + "'", status);
  ASSERT_EQ(status, 0) << lastErr_;
  const std::string moduleDir = std::string("./usr/") + VODOVI_MODULE_DIR + "/";
  for (const std::string& path : {std::string("./usr/bin/vodovi-sim"), moduleDir + "PlugKorvelFakturyExp.so",
                                 moduleDir + "libvodovi_com.so", std::string("./usr/share/doc/plugkorvelfakturyexp/guide.md"),
                                 std::string("./usr/share/doc/plugkorvelfakturyexp/copyright"),
                                 std::string("./usr/share/doc/plugkorvelfakturyexp/changelog.gz"),
                                 std::string("./usr/share/man/man1/vodovi-sim.1.gz"),
                                 std::string("./usr/share/bash-completion/completions/vodovi-sim")})
    EXPECT_NE(contents.find(path), std::string::npos) << path << "\n" << contents;
  const std::string depends = shell("dpkg-deb -f '" + deb.string() + "' Depends", status);
  EXPECT_NE(depends.find("libsqlite3"), std::string::npos) << depends;
  // The binaries are stripped; their symbols are in the debug package.
  shell("dpkg-deb -x '" + deb.string() + "' x && file -L x/usr/bin/vodovi-sim x/" + moduleDir + "*.so | grep -c 'not stripped'",
        status);
  EXPECT_NE(status, 0) << "an unstripped binary is packaged";

  // Neither package has anything lintian finds wrong (its overrides, if any, carry their reasons).
  const std::string lint = shell("lintian --fail-on error,warning '" + deb.string() + "' '" + ddeb.string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << lint << lastErr_;

  // dpkg into a root of its own: the manual page reads, the completion loads
  // in a new bash, and removing the package leaves no file behind.
  const std::string root = (dir_ / "root").string();
  shell("mkdir -p root/var/lib/dpkg/updates root/var/lib/dpkg/info && touch root/var/lib/dpkg/status && "
        "dpkg --root=root --force-depends --force-not-root --force-script-chrootless -i '" + deb.string() + "'",
        status);
  ASSERT_EQ(status, 0) << lastErr_;
  const std::string page = shell("MANWIDTH=80 man -M root/usr/share/man vodovi-sim | col -bx | tr -s ' \\n' '  '", status);
  EXPECT_EQ(status, 0) << lastErr_;
  EXPECT_NE(page.find("vodovi-sim action DB --browse N"), std::string::npos) << page;
  EXPECT_NE(page.find("--save-states"), std::string::npos) << page;
  const std::string completion = shell("XDG_DATA_DIRS='" + root + "/usr/share' bash --norc --noprofile -c "
                                       "'source /usr/share/bash-completion/bash_completion; "
                                       "__load_completion vodovi-sim; complete -p vodovi-sim'",
                                       status);
  EXPECT_EQ(status, 0) << lastErr_;
  EXPECT_NE(completion.find("complete -F _vodovi_sim vodovi-sim"), std::string::npos) << completion << lastErr_;
  shell("dpkg --root=root --force-depends --force-not-root --force-script-chrootless -r plugkorvelfakturyexp", status);
  ASSERT_EQ(status, 0) << lastErr_;
  const std::string left = shell("find root/usr -type f", status);
  EXPECT_EQ(left, "") << left;
}

// An installation moved away after its module was registered: the program of
// a later installation replaces the stale record with its own module instead
// of failing to load the one that is gone; a record naming another module
// that exists stays, and --version shows it.
TEST_F(InstalledLayoutTest, ARecordOfAModuleThatIsGoneIsReplacedByTheProgramsOwn) {
  int status = 0;
  for (const char* prefix : {"first", "second"}) {
    shell(std::string("cmake --install '") + TEST_BUILD_DIR + "' --prefix '" + (dir_ / prefix).string() + "'", status);
    ASSERT_EQ(status, 0) << lastErr_;
  }
  const std::string home = (dir_ / "home").string();
  auto run = [&](const char* prefix, const std::string& args) {
    return shell("env -u VODOVI_REGISTRY_DIR -u XDG_DATA_HOME HOME='" + home + "' '" +
                     (dir_ / prefix / "bin" / "vodovi-sim").string() + "' " + args,
                 status);
  };
  run("first", "init a.db");
  ASSERT_EQ(status, 0) << lastErr_;
  run("first", "plugin a.db --command -2");
  ASSERT_EQ(status, 0) << lastErr_;
  const fs::path record = dir_ / "home" / ".local" / "share" / "vodovi-sim" / "registry" / "PlugKorvelFakturyExp.go.reg";
  const fs::path firstModule = dir_ / "first" / VODOVI_MODULE_DIR / "PlugKorvelFakturyExp.so";
  const fs::path secondModule = dir_ / "second" / VODOVI_MODULE_DIR / "PlugKorvelFakturyExp.so";
  ASSERT_NE(readFile(record).find("Module=" + firstModule.string() + "\n"), std::string::npos) << readFile(record);

  // Another existing module's record is kept: that is what --plugin and other installations are for.
  std::string version = run("second", "--version");
  EXPECT_NE(version.find("(" + firstModule.string() + ")"), std::string::npos) << version;

  fs::remove_all(dir_ / "first");
  version = run("second", "--version");
  EXPECT_EQ(status, 0) << lastErr_;
  EXPECT_NE(version.find("(" + secondModule.string() + ")"), std::string::npos) << version;
  const std::string about = run("second", "plugin a.db --command -2");
  EXPECT_EQ(status, 0) << about << lastErr_;
  EXPECT_NE(lastErr_.find("ukazoval na modul " + firstModule.string() + ", který už neexistuje"), std::string::npos)
      << lastErr_;
  EXPECT_NE(readFile(record).find("Module=" + secondModule.string() + "\n"), std::string::npos) << readFile(record);
  run("second", "plugin a.db --command -2");
  EXPECT_EQ(lastErr_.find("neexistuje"), std::string::npos) << "the notice repeats: " << lastErr_;
}
