// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement records are packed and sit at any address: inside a
// measurement file header, in a read buffer, behind an odd-sized record in
// the program state. Every routine that works on them must give the same
// bytes wherever the record lies; under the sanitizers a reference or a
// pointer into a misplaced field fails here.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "app/program_state.h"
#include "app/startup.h"
#include "acq/measurement_setup.h"
#include "files/measurement_check.h"
#include "view/curve_layout.h"
#include "view/format.h"

namespace lc {
namespace {

// A copy of `value` placed `offset` bytes past a 16-byte boundary.
template <typename T>
class Placed {
public:
    // Members are built in the order they are declared, so bytes_ is zeroed before the placement
    // new puts the copy into it; declared the other way round, the zeroing would wipe the record.
    // The array has 16 spare bytes, so offsets from 0 to 16 stay inside it.
    Placed(const T& value, std::size_t offset) : record_(new (bytes_.data() + offset) T(value)) {}
    T& get() { return *record_; }

private:
    alignas(16) std::array<unsigned char, sizeof(T) + 16> bytes_{};
    // Points into this object's own buffer, so a copied Placed would still refer to the record of
    // its source.
    T* record_;
};

template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The records of the built-in measurement: every field holds a real value.
struct BuiltinRecords {
    // The program state is needed only while the records are being set up; the three copies
    // outlive it.
    BuiltinRecords() {
        ProgramState st;
        prepareHeadlessState(st);
        setBuiltinMeasurement(st);
        pa = st.parameterStruct;
        kkf = st.KkkfS;
        spec = st.KkohaeS;
    }
    TParameterStruct pa{};
    TKurvenStruct kkf{}, spec{};
};

// Built on the first call and shared from then on. It is const, so every step has to copy the
// records and thereby starts from the same bytes.
const BuiltinRecords& builtin() {
    static const BuiltinRecords records;
    return records;
}

// One routine under test behind a common signature. The lambdas in the table capture nothing,
// which lets them convert to this plain function pointer.
struct RecordStep {
    const char* name;
    void (*run)(ProgramState& st, TParameterStruct& pa, TKurvenStruct& kS);
};

const RecordStep kSteps[] = {
    {"paralv", [](ProgramState&, TParameterStruct& pa, TKurvenStruct&) { paralv(pa); }},
    {"parameter", [](ProgramState& st, TParameterStruct& pa, TKurvenStruct&) { parameter(st, pa); }},
    {"uibereseg", [](ProgramState&, TParameterStruct& pa, TKurvenStruct&) { uibereseg(pa); }},
    {"abfreqopt", [](ProgramState& st, TParameterStruct& pa, TKurvenStruct&) { abfreqopt(st, pa); }},
    {"resetCurveWindows", [](ProgramState& st, TParameterStruct& pa, TKurvenStruct&) { resetCurveWindows(st, pa); }},
    {"kustruct", [](ProgramState&, TParameterStruct&, TKurvenStruct& kS) { kustruct(1, 1, kS); }},
    {"paku", [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) { paku(0, kS, pa); }},
    {"kupa", [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) { kupa(0, kS, pa); }},
    {"paku spectrum", [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) { paku(1, kS, pa); }},
    {"kupa spectrum", [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) { kupa(1, kS, pa); }},
    {"checks",
     [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) {
         // The checks return a result instead of changing a record, so their answers are stored in
         // a parameter byte where the comparison of pa will see them: bit 0, 1 and 2, for example
         // 1 | 2 | 4 = 7 when all three hold.
         pa.ucsteuer[49] = uint8_t(transformSetupValid(pa)) | uint8_t(optionsValid(pa)) << 1 |
                           uint8_t(curveBandsValid(kS)) << 2;
     }},
    {"limitViewState",
     [](ProgramState&, TParameterStruct& pa, TKurvenStruct& kS) {
         limitViewState(pa, 100);
         limitViewState(kS, 100);
     }},
};

TEST(RecordPlacement, SetUpAndCurveRoutinesGiveTheSameBytesAtEveryAddress) {
    for (const RecordStep& step : kSteps) {
        // Both curves go through each step, including the steps that ignore the curve; for those
        // the comparison shows that kS stayed untouched.
        for (const TKurvenStruct& curve : {builtin().kkf, builtin().spec}) {
            ProgramState alignedState;
            prepareHeadlessState(alignedState);
            TParameterStruct pa = builtin().pa;
            TKurvenStruct kS = curve;
            step.run(alignedState, pa, kS);
            // The reference result above is compared with three placements. The parameters lie at
            // the offset and the curve at 4 - offset, giving the pairs 1/3, 2/2 and 3/1.
            for (std::size_t offset = 1; offset < 4; ++offset) {
                SCOPED_TRACE(std::string(step.name) + " at offset " + std::to_string(offset));
                // A fresh state for each offset, because several steps receive it by reference and
                // could otherwise carry something over from the previous round.
                ProgramState st;
                prepareHeadlessState(st);
                Placed<TParameterStruct> placedPa(builtin().pa, offset);
                Placed<TKurvenStruct> placedK(curve, 4 - offset);
                step.run(st, placedPa.get(), placedK.get());
                EXPECT_TRUE(sameBytes(placedPa.get(), pa));
                EXPECT_TRUE(sameBytes(placedK.get(), kS));
            }
        }
    }
}

TEST(RecordPlacement, ClockRecordsAtEveryAddress) {
    std::tm now{};
    now.tm_hour = 23;
    now.tm_min = 59;
    now.tm_sec = 58;
    // std::tm counts years from 1900 and months from 0, so 105 and 11 stand for December 2005.
    now.tm_year = 2005 - 1900;
    now.tm_mon = 11;
    now.tm_mday = 31;
    for (std::size_t offset = 1; offset < 4; ++offset) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        Placed<tzeit> tim(tzeit{}, offset);
        Placed<date> d(date{}, offset);
        zeit(tim.get(), now);
        getdate(d.get(), now);
        EXPECT_EQ(zeittoasci(tim.get()), "23:59:58");
        EXPECT_EQ(datumtoasci(d.get()), "31. 12. 2005");
        // 23 * 3600 + 59 * 60 + 58 = 86398, which a float holds exactly. The unary plus makes a
        // value of the packed field, so that the macro binds its reference to that value and not
        // to a misplaced field.
        EXPECT_EQ(+tim.get().fsec, 86398.0f);
        EXPECT_EQ(+d.get().da_year, 2005);
    }
}

}  // namespace
}  // namespace lc
