#include "init/initialise.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

class InitialiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tandinit-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
  }
  fs::path dir_;
  fs::path old_;
};

const char kPlayerDat[] = "00-00-00\r\n 0 \r\n\"Nobody\",\"00-00-00\",0\r\n";
const char kHiscoreDat[] = "\"Nobody\",0\r\n";

TEST_F(InitialiseTest, EmptyDirectoryGetsTheThreeFilesByteForByte) {
  InitialiseDataFiles();
  EXPECT_EQ(Slurp("player.dat"), kPlayerDat);
  EXPECT_EQ(fs::file_size("player.dat"), 38u);
  EXPECT_EQ(Slurp("hiscore.dat"), kHiscoreDat);
  EXPECT_EQ(fs::file_size("hiscore.dat"), 12u);
  EXPECT_EQ(fs::file_size("x.crd"), 0u);
  EXPECT_EQ(Names(), (std::set<std::string>{"player.dat", "hiscore.dat", "x.crd"}));
}

TEST_F(InitialiseTest, LiveInstallationIsStartedOverAndOtherFilesKept) {
  Put("player.dat", "12-01-1995\r\n 1 \r\n\"Ann\",\"12-21-1995\",420,3\r\n");
  Put("hiscore.dat", "\"Bob Smith\",12345\r\n");
  Put("x.crd", "left over");
  Put("1.crd", " 1 \r\n");
  InitialiseDataFiles();
  EXPECT_EQ(Slurp("player.dat"), kPlayerDat);
  EXPECT_EQ(Slurp("hiscore.dat"), kHiscoreDat);
  EXPECT_EQ(fs::file_size("x.crd"), 0u);
  EXPECT_EQ(Slurp("1.crd"), " 1 \r\n");
  EXPECT_EQ(Names().size(), 4u);
}

}  // namespace
