// A fresh folder per test under the build's test folder, with small helpers
// to write and read whole files in it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class TestFolder : public ::testing::Test {
 public:
  using Bytes = std::vector<unsigned char>;

 protected:
  // prefix names the folder: VELD_TEST_TMP/<prefix><test name>.
  explicit TestFolder(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override;

  std::filesystem::path dir;
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void writefile(const std::string& name, const Bytes& b) const;
  Bytes readfile(const std::string& name) const;

 private:
  std::string prefix_;
};

// A TestFolder that also takes the debug log, read back with log().
class LoggedTestFolder : public TestFolder {
 protected:
  explicit LoggedTestFolder(std::string prefix) : TestFolder(std::move(prefix)) {}
  void SetUp() override;
  void TearDown() override;
  std::string log() const;
};
