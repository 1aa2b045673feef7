// The error catalogue and the active-error list.
#include <gtest/gtest.h>

#include <thread>

#include "support/station.h"
#include "ui/errors.h"

namespace {

// Each test gets its own station with a filled catalogue. Errors are unblocked here, because
// AddErrore lists nothing while errorsBlocked is set.
struct ErrorList : ::testing::Test {
    TestStation st;
    Works* w = st.get();
    void SetUp() override {
        InitErrorCatalogue(w);
        w->errorsBlocked = 0;
    }
};

TEST_F(ErrorList, CatalogueCaptionsAndTypes) {
    EXPECT_EQ(w->errorCatalogue[4].line2.str(), "warn ");
    EXPECT_EQ(w->errorCatalogue[19].type.load(), 6);
    EXPECT_EQ(w->errorCatalogue[7].line2.str(), "not activated");
    EXPECT_EQ(w->errorCatalogue[24].line1.str(), "2-Warning");
    EXPECT_EQ(w->errorCatalogue[15].line2.str(), "---");
}

TEST_F(ErrorList, AddTwiceChangesNothingAndPrintsNothing) {
    testing::internal::CaptureStderr();
    AddErrore(w, 9);
    // The logged N is the count after the addition. The second call must stay silent and leave
    // that count at 1.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Add: N: 1 err:9\n");
    testing::internal::CaptureStderr();
    AddErrore(w, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(w->errorCount.load(), 1);
}

TEST_F(ErrorList, TypesSetTheFlags) {
    const struct {
        int code;
        // Flags depend on the error's type: code 19 sets bits 0 and 2 together, 1 + 4 = 5, while
        // codes 9 and 2 set none.
        int flags;
    } table[] = {{1, 1}, {12, 4}, {19, 5}, {9, 0}, {2, 0}};
    for (const auto& row : table) {
        // A fresh station per row keeps the flags of one code from adding to those of the next.
        TestStation s;
        InitErrorCatalogue(s.get());
        s->errorsBlocked = 0;
        testing::internal::CaptureStderr();
        AddErrore(s.get(), row.code);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->errorFlags.load(), row.flags) << row.code;
    }
}

TEST_F(ErrorList, BlockedUntilTheFirstProtectionClear) {
    w->errorsBlocked = 1;
    AddErrore(w, 1);
    EXPECT_EQ(w->errorCount.load(), 0);
    // An empty list is reported as -1, because 0 is a valid error code.
    EXPECT_EQ(ExistAnError(w), -1);
}

TEST_F(ErrorList, DeleteKeepsTheOrder) {
    testing::internal::CaptureStderr();
    // Code 0 sits in the middle, so its removal shows that the later entries close up in order.
    // The log then gives N as 3, the entries left.
    for (int c : {3, 0, 16, 21}) AddErrore(w, c);
    DeleteErrore(w, 0);
    DeleteErrore(w, 11);  // not listed
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Del ERROR: N: 3 err:0\n"), std::string::npos);
    EXPECT_EQ(err.find("err:11"), std::string::npos);
    EXPECT_EQ(ErrorListSnapshot(w), (std::vector<int>{3, 16, 21}));
    EXPECT_EQ(ExistError(w, 16), 1);
    EXPECT_EQ(ExistError(w, 0), 0);
    EXPECT_EQ(ExistAnError(w), 3);
}

TEST_F(ErrorList, ConcurrentProducersNeverListACodeTwice) {
    testing::internal::CaptureStderr();
    auto churn = [&](int seed) {
        for (int i = 0; i < 3000; i++) {
            // Since 7 and 25 share no factor, each thread passes through all 25 codes in 25 steps.
            // Every third step deletes: with seed 1, i = 3 deletes code 22.
            int code = (i * 7 + seed) % 25;
            if (i % 3) AddErrore(w, code); else DeleteErrore(w, code);
        }
    };
    // The threads are joined before the capture ends and the list is read, so no late change or
    // log line escapes the checks.
    std::thread a(churn, 1), b(churn, 2), c(churn, 5);
    a.join();
    b.join();
    c.join();
    testing::internal::GetCapturedStderr();
    std::vector<int> list = ErrorListSnapshot(w);
    std::vector<int> seen(25, 0);
    // The old count is compared before it goes up: a first sighting sees 0, a duplicate sees 1 and
    // fails.
    for (int code : list) EXPECT_EQ(seen[code]++, 0) << code;
    EXPECT_LE(list.size(), 25u);
}

}  // namespace
