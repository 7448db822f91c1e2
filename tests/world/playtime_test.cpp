// The play clock and the play-time text.
#include <gtest/gtest.h>

#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "platform/clock.h"
#include "world/playtime.h"

namespace {

int64_t nowmicros = 0;
int64_t fixedclock() { return nowmicros; }

class PlayTime : public ::testing::Test {
 protected:
  void SetUp() override {
    gen.fill(0);
    lastclocktime = 0;
    nowmicros = 0;
    setclocksource(fixedclock, nullptr);
  }
  void TearDown() override {
    setclocksource(nullptr, nullptr);
    gen.fill(0);
    globaltexts.clear();
  }
  static void at(double seconds) {
    nowmicros = static_cast<int64_t>(seconds * 1e6);
    tickplayclock();
  }
  static std::array<int, 4> clock() { return {gen[genDays], gen[genHours], gen[genMinutes], gen[genSeconds]}; }
};

TEST_F(PlayTime, CountsWholeSecondsOncePerFrame) {
  at(0.5);
  EXPECT_EQ(gen[genSeconds], 0);
  at(1.0);
  EXPECT_EQ(gen[genSeconds], 1);
  at(1.9);
  EXPECT_EQ(gen[genSeconds], 1);
  at(2.0);
  EXPECT_EQ(gen[genSeconds], 2);
  at(5.0);  // a frame of three seconds counts one
  EXPECT_EQ(gen[genSeconds], 3);
  at(4.0);  // a clock going back a little counts nothing...
  EXPECT_EQ(gen[genSeconds], 3);
  at(5.2);
  EXPECT_EQ(gen[genSeconds], 3);
  at(6.0);
  EXPECT_EQ(gen[genSeconds], 4);
  lastclocktime = 8000;  // ...but one more than an hour back counts
  at(100);
  EXPECT_EQ(gen[genSeconds], 5);
}

TEST_F(PlayTime, CarriesIntoMinutesHoursAndDays) {
  gen[genHours] = 23;
  gen[genMinutes] = 59;
  gen[genSeconds] = 59;
  at(1);
  EXPECT_EQ(clock(), (std::array<int, 4>{1, 0, 0, 0}));
  gen[genDays] = 32767;
  gen[genHours] = 23;
  gen[genMinutes] = 59;
  gen[genSeconds] = 59;
  at(2);
  EXPECT_EQ(clock(), (std::array<int, 4>{32767, 0, 0, 0}));
  // Values a save or a script left too large are carried on.
  gen[genMinutes] = 130;
  gen[genHours] = 50;
  at(3);
  EXPECT_EQ(clock(), (std::array<int, 4>{32767, 4, 10, 1}));
}

TEST_F(PlayTime, Text) {
  const struct {
    int days, hours, minutes;
    const char* want;
  } cases[] = {{1, 0, 5, "1 day 5 minutes "}, {0, 0, 0, ""}, {2, 1, 1, "2 days 1 hour 1 minute "},
               {0, 13, 0, "13 hours "},       {-3, 0, 7, "7 minutes "}};
  for (const auto& c : cases) EXPECT_EQ(playtimetext(c.days, c.hours, c.minutes), c.want);
  // The game's own words: global text 155 for days.
  globaltexts.assign(11 * 156, '\0');
  globaltexts[11 * 155] = 4;
  globaltexts.replace(11 * 155 + 1, 4, "Tage");
  EXPECT_EQ(playtimetext(3, 0, 0), "3 Tage ");
}

}  // namespace
