// Whole records read into and written from a video page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "testfolder.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

namespace fs = std::filesystem;
using Bytes = TestFolder::Bytes;

namespace {

class RecordPageTest : public LoggedTestFolder {
 protected:
  RecordPageTest() : LoggedTestFolder("recordpage_") {}
};

}  // namespace

TEST_F(RecordPageTest, RecordsFillThePageRows) {
  int page = newpage(4, 3);
  ASSERT_GE(page, 0);
  Frame* f = pageframe(page);
  // Record 1 of 10-byte records: rows of 4 bytes from row 1, clipped at the
  // page's last row.
  Bytes file(20);
  for (int i = 0; i < 20; ++i) file[i] = static_cast<unsigned char>(i + 1);
  writefile("page.bin", file);
  setrecordbufferpage(10, page);
  EXPECT_EQ(cliptarget, f);
  loadrecordbuffer(path("page.bin"), 1, 1);
  auto px = [&](int x, int y) { return static_cast<int>(f->img[y * f->pitch + x]); };
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(px(0, 1), 11);
  EXPECT_EQ(px(3, 1), 14);
  EXPECT_EQ(px(0, 2), 15);
  EXPECT_EQ(px(3, 2), 18);  // bytes 19 and 20 would fall below the page

  // A first row past the page writes nothing; a negative one skips rows.
  loadrecordbuffer(path("page.bin"), 0, 3);
  loadrecordbuffer(path("page.bin"), 0, -2);
  EXPECT_EQ(px(0, 0), 9);
  EXPECT_EQ(px(1, 0), 10);
  EXPECT_EQ(px(2, 0), 0);
  EXPECT_EQ(px(0, 1), 11);

  // Storing reads the same bytes back out; rows off the page give 0.
  storerecordbuffer(path("out.bin"), 0, 1);
  EXPECT_EQ(readfile("out.bin"), (Bytes{11, 12, 13, 14, 15, 16, 17, 18, 0, 0}));

  // An invalid page selects nothing.
  setrecordbufferpage(10, 999);
  EXPECT_NE(log().find("setrecordbuffer: invalid page 999"), std::string::npos);
  loadrecordbuffer(path("page.bin"), 0, 0);
  storerecordbuffer(path("none.bin"), 0, 0);
  EXPECT_FALSE(fs::exists(dir / "none.bin"));
  releasepage(page);
}
