// The board's parts on their own: names, the daily seed, the hash, the rate limit, the store.

#include "platform/core/base64.hpp"
#include "board/daily_graveyard.hpp"
#include "board/rate_limiter.hpp"
#include "board/recording_codec.hpp"
#include "board/run_store.hpp"
#include "lab/sha256.hpp"
#include "board/submission.hpp"
#include "board/top_cache.hpp"
#include "board_test_support.hpp"
#include "reliability/scratch_folder.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BoardUnitNames, FitNamesPassTrimmedAndUnfitOnesAreRefused) {
    // A refused case leaves out empty, since only the problem text is checked for it. The two runs
    // of 'x' pin the length limit: 24 pass, 25 do not.
    struct Case {
        std::string in;
        bool ok;
        std::string out;
    };
    const Case cases[] = {
        {"Ana", true, "Ana"},
        {"  Ana Lee ", true, "Ana Lee"},
        {"Zoë", true, "Zoë"},
        {"李小龙", true, "李小龙"},
        {"O'Brien; --", true, "O'Brien; --"},
        {std::string(24, 'x'), true, std::string(24, 'x')},
        {"\xF0\x9F\x92\x80 Skull", true, "\xF0\x9F\x92\x80 Skull"},
        {std::string(25, 'x'), false, ""},
        {"", false, ""},
        {"   ", false, ""},
        {"a\tb", false, ""},
        {"a\x7F", false, ""},
        {"a\xC2\x85", false, ""},       // NEL, a C1 control
        {"abc\xE2\x80\xAE", false, ""}, // right-to-left override
        {"abc\xE2\x81\xA6", false, ""}, // left-to-right isolate
        {"a\xE2\x80\x8B"
         "b",
         false, ""},                     // zero-width space
        {"\xEF\xBB\xBFname", false, ""}, // byte order mark
        {"a\xC0\x80", false, ""},        // overlong NUL
        {"a\xED\xA0\x80", false, ""},    // a surrogate
        {"a\xE2\x82", false, ""},        // cut short
        {"\xFF", false, ""},
    };
    for (const Case& c : cases) {
        // The check trims the name in place, so it works on a copy and the failure message can
        // still show the original input.
        std::string name = c.in, problem;
        EXPECT_EQ(board::SubmissionParser::checkName(name, problem), c.ok) << c.in << ": " << problem;
        if (c.ok) {
            EXPECT_EQ(name, c.out);
        } else {
            // rfind with position 0 can match only at the very start, so this asks whether the
            // problem begins with the field's name.
            EXPECT_EQ(problem.rfind("name: ", 0), 0u) << problem;
        }
    }
}

TEST(BoardUnitDaily, SeedsAndDaysFollowTheUtcDate) {
    using board::DailyGraveyard;
    // The seed is the date's digits read as one decimal number: 2027 * 10000 + 1 * 100 + 3 =
    // 20270103.
    EXPECT_EQ(DailyGraveyard::seedOf("2027-01-03"), 20270103u);
    EXPECT_EQ(DailyGraveyard::daysBefore("2027-03-01", 1), "2027-02-28");
    EXPECT_EQ(DailyGraveyard::daysBefore("2028-03-01", 1), "2028-02-29");
    // Three days back from 3 January is 31 December, and 26 more is 5 December, so the step
    // crosses both a month and a year.
    EXPECT_EQ(DailyGraveyard::daysBefore("2027-01-03", 29), "2026-12-05");
    EXPECT_TRUE(DailyGraveyard::isDay("2027-01-31"));
    // A right shape is not enough, as 30 February has it, and neither is a right length, as
    // "27-01-03xx" also has ten characters.
    for (const char* bad : {"2027-02-30", "2027-1-03", "27-01-03xx", "2027/01/03", "", "2027-01-03'--"})
        EXPECT_FALSE(DailyGraveyard::isDay(bad)) << bad;
    // 23:59:59 and 00:00:00 UTC fall on two days whatever the local zone.
    const auto midnight = std::chrono::sys_days(std::chrono::year(2027) / 1 / 4);
    EXPECT_EQ(DailyGraveyard::dayOf(midnight - std::chrono::seconds(1)), "2027-01-03");
    EXPECT_EQ(DailyGraveyard::dayOf(midnight), "2027-01-04");
}

TEST(BoardUnitSha256, KnownDigests) {
    EXPECT_EQ(game::Sha256::of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(game::Sha256::of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block.
    EXPECT_EQ(game::Sha256::of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes fill exactly 15625 blocks of 64, so the padding and the length need a block
    // of their own.
    EXPECT_EQ(game::Sha256::of(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(BoardUnitRecordingCodec, PacksAndRefusesDamagedOrOversizedPacks) {
    const std::string text = std::string(200000, 'a') + "{\"frame\":1}\n";
    const std::string packed = board::RecordingCodec::pack(text);
    EXPECT_LT(packed.size(), text.size() / 10);
    // The bound is inclusive: the text is 200012 bytes long and unpacks with a bound of 200012,
    // but not with 200011.
    EXPECT_EQ(board::RecordingCodec::unpack(packed, text.size()), text);
    EXPECT_FALSE(board::RecordingCodec::unpack(packed, text.size() - 1)); // a bomb stops at the bound
    // Half a pack must give nothing at all, not the part of the text that could still be read.
    EXPECT_FALSE(board::RecordingCodec::unpack(packed.substr(0, packed.size() / 2), text.size()));
    EXPECT_FALSE(board::RecordingCodec::unpack("not packed", text.size()));
}

TEST(BoardUnitBase64, RoundTripsAndRefusesWhatIsNotCanonical) {
    using gw::Base64;
    // Lengths 0 to 3 go through every padding: one byte ends in two '=', two bytes in one, three
    // in none. The last string passes its length, 10, because the constructor would otherwise stop
    // at the leading NUL.
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                     std::string("\0\xff\x80 binary", 10)}) {
        EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    }
    EXPECT_EQ(Base64::encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64::encode("fo"), "Zm8=");
    // "Zm9=" is the subtle one: its '9' stands for 111101, whose last two bits belong to no byte
    // and must be zero. "Zm8=" ends in 111100 and is the one accepted spelling of "fo".
    for (const char* bad : {"Zm8", "Zm9=Zm8=", "Zm8 ", "Zm=8", "Zm9v\n", "Zm9=", "Z===", "****"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

TEST(BoardUnitSubmission, ParsesEitherRecordingFieldAndNamesWhatIsWrong) {
    board::Submission sub;
    std::string problem;
    ASSERT_TRUE(
        board::SubmissionParser::parse(R"({"name":" Ana ","recording":"x\n","claim":{"wave":3}})", sub, problem));
    EXPECT_EQ(sub.name, "Ana");
    EXPECT_EQ(sub.recording, "x\n");
    EXPECT_EQ(sub.claimedWave, 3);
    // "AP8=" decodes to the bytes 00 and FF, which a JSON string could not carry as they are. The
    // claim of wave 0 is the lowest one accepted; -1 is refused below.
    ASSERT_TRUE(
        board::SubmissionParser::parse(R"({"name":"Ana","recordingBase64":"AP8=","claim":{"wave":0}})", sub, problem));
    EXPECT_EQ(sub.recording, std::string("\0\xff", 2));
    struct Case {
        const char* body;
        const char* field;
    };
    // The first body has two valid recordings that even agree, "eA==" being "x", and is refused
    // for having both. The wave of twenty nines is too large for 64 bits, so it must be refused
    // rather than wrapped or cut.
    const Case cases[] = {
        {R"({"name":"A","recording":"x","recordingBase64":"eA==","claim":{"wave":1}})", "recording:"},
        {R"({"name":"A","claim":{"wave":1}})", "recording:"},
        {R"({"name":"A","recordingBase64":"e!==","claim":{"wave":1}})", "recordingBase64:"},
        {R"({"name":"A","recording":"","claim":{"wave":1}})", "recording:"},
        {R"({"name":7,"recording":"x","claim":{"wave":1}})", "name:"},
        {R"({"name":"A","recording":"x","claim":{"wave":-1}})", "claim.wave:"},
        {R"({"name":"A","recording":"x","claim":{"wave":1.5}})", "claim.wave:"},
        {R"({"name":"A","recording":"x","claim":{"wave":99999999999999999999}})", "claim.wave:"},
        {R"({"name":"A","recording":"x","claim":[1]})", "claim.wave:"},
        {"\xff\xfe", "body:"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(board::SubmissionParser::parse(c.body, sub, problem)) << c.body;
        EXPECT_EQ(problem.rfind(c.field, 0), 0u) << c.body << ": " << problem;
    }
}

TEST(BoardUnitTopCache, KeepsAnAnswerUntilAWriteOrItsTime) {
    board::TopCache cache(std::chrono::milliseconds(60000));
    // The counter numbers each answer made, so a repeated number proves the cached one was served
    // and a new number proves the maker ran.
    int made = 0;
    const auto make = [&] { return "answer " + std::to_string(++made); };
    EXPECT_EQ(cache.get("all/10", make), "answer 1");
    EXPECT_EQ(cache.get("all/10", make), "answer 1");
    EXPECT_EQ(cache.get("all/5", make), "answer 2");
    cache.clear();
    EXPECT_EQ(cache.get("all/10", make), "answer 3");
    // An answer whose query began before a write is served once but not kept.
    EXPECT_EQ(cache.get("day/10",
                        [&] {
                            // Clearing from inside the maker stands in for a write that lands
                            // while the query runs, without needing a second thread.
                            cache.clear();
                            return make();
                        }),
              "answer 4");
    EXPECT_EQ(cache.get("day/10", make), "answer 5");
    board::TopCache none(std::chrono::milliseconds(0));
    // With a lifetime of zero nothing is kept, so the same key runs the maker each time.
    EXPECT_EQ(none.get("all/10", make), "answer 6");
    EXPECT_EQ(none.get("all/10", make), "answer 7");
}

TEST(BoardUnitRateLimit, ABurstThenTheRateForEachClient) {
    board::RateLimiter limiter(60, 3); // one a second, three at once
    // Every call is given its own time, counted from t0, so the test moves the clock by an hour
    // without sleeping.
    const auto t0 = board::RateLimiter::Clock::now();
    int retry = 0;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", retry, t0));
    EXPECT_FALSE(limiter.allow("a", retry, t0));
    EXPECT_EQ(retry, 1);
    // Client "b" gets through at the very moment "a" is refused, so the allowance is counted per
    // client.
    EXPECT_TRUE(limiter.allow("b", retry, t0));
    EXPECT_TRUE(limiter.allow("a", retry, t0 + std::chrono::milliseconds(1000)));
    // The second that passed earned one request, which the line above spent; 100 ms more earns
    // only a tenth of one.
    EXPECT_FALSE(limiter.allow("a", retry, t0 + std::chrono::milliseconds(1100)));
    // Refilled up to the burst and no further.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", retry, t0 + std::chrono::hours(1)));
    // An hour at one a second would be worth 3600 requests, yet the fourth is refused because the
    // allowance stops at three.
    EXPECT_FALSE(limiter.allow("a", retry, t0 + std::chrono::hours(1)));
}

// Key, wave, time and day are what the store's test varies; an empty day makes a run that counts
// on the overall board but on no daily one.
board::NewRun newRun(const std::string& key, int wave, double gameTime, const std::string& day) {
    board::NewRun r;
    r.key = key;
    r.name = "n-" + key;
    r.wave = wave;
    r.gameTime = gameTime;
    r.frames = 100;
    r.seed = 18446744073709551615ull; // the largest seed survives a signed column
    r.day = day;
    r.submittedAt = 1;
    // The NUL is added as a counted string because a literal would end at it; a store that treats
    // the recording as text would lose what follows.
    r.packedRecording = "rec-" + key + std::string(1, '\0') + "\xff"; // bytes, not text
    return r;
}

// The store on its own (SQLite, or PostgreSQL with GW_BOARD_DB=postgres): order, ranks, pages, days.
TEST(BoardStore, OrdersRanksAndForgetsOldDays) {
    gwtest::ScratchFolder scratch;
    auto store = board::RunStore::open(gwtest::freshBoardDb(scratch.path().string()));
    const auto a = store->insert(newRun("a", 5, 100.5, ""));
    const auto b = store->insert(newRun("b", 7, 90, "2027-01-01"));
    const auto c = store->insert(newRun("c", 5, 100.5, "2027-01-02")); // ties a: the earlier one ranks first
    const auto d = store->insert(newRun("d", 5, 120.25, "2027-01-02"));
    // The ids are dereferenced further down, so a failed insert has to end the test here.
    ASSERT_TRUE(a && b && c && d);
    // The key is already taken, so the run is refused although its wave of 9 would have led the
    // board, and the count stays at 4.
    EXPECT_FALSE(store->insert(newRun("a", 9, 1, "")).has_value());
    EXPECT_EQ(store->count(), 4);

    const auto top = store->top("", 10);
    ASSERT_EQ(top.size(), 4u);
    // Wave decides first, so b leads with 7 despite the shortest time. Among the fives the longer
    // game wins, d's 120.25 over 100.5, and a precedes c because it was inserted first.
    const std::int64_t order[] = {*b, *d, *a, *c};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(top[i].id, order[i]);
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(store->find(order[i], "")->rank, static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(top[0].seed, 18446744073709551615ull);
    // 100.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(top[2].gameTime, 100.5);
    // Ranks are counted within the day asked for: c is fourth overall but second on 2 January,
    // behind d.
    EXPECT_EQ(store->find(*c, "2027-01-02")->rank, 2);
    EXPECT_FALSE(store->find(*a, "2027-01-02").has_value());

    const auto around = store->around(*a, "", 1);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].id, *d);
    EXPECT_EQ(around[2].id, *c);
    // The leader has no one above it, so the window shrinks to b and d instead of reaching further
    // down.
    EXPECT_EQ(store->around(*b, "", 1).size(), 2u);
    EXPECT_EQ(*store->packedRecording(*d), std::string("rec-d") + std::string(1, '\0') + "\xff");

    // The cut-off day itself is kept. Run b leaves its daily board but still counts on the overall
    // one, which keeps all four.
    store->forgetDaysBefore("2027-01-02");
    EXPECT_TRUE(store->top("2027-01-01", 10).empty());
    EXPECT_EQ(store->top("2027-01-02", 10).size(), 2u);
    EXPECT_EQ(store->top("", 10).size(), 4u);
}

} // namespace
