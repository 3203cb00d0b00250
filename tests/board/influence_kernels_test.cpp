// Loading the influence kernels: the [a][b][x][y] layout of little-endian doubles, and files that
// are refused (wrong size, not finite, not a file) leaving the kernels zero.
#include "board/influence_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "sampling/sampling_fixture.h"

namespace gowb {
namespace {

using test::TempFolder;

// Takes the bytes out of the bit pattern by shifting, so the result does not depend on the byte
// order of the machine running the test.
std::string littleEndian(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::string s(8, '\0');
  for (int k = 0; k < 8; ++k) s[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  return s;
}

// A kernel file of n^4 values whose value at [a][b][x][y] names its place: a b x y as digits.
std::string numberedKernel(int n) {
  std::string s;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) s += littleEndian(a * 1e6 + b * 1e4 + x * 1e2 + y);
  // y runs fastest, so the file order is [a][b][x][y]. Two decimal digits per index are enough for
  // 0..18: [3][4][5][6] holds 3040506, and no two places share a value.
  return s;
}

bool allZero(const std::vector<double>& k) {
  // A NaN also counts as not zero, because it compares unequal to everything.
  for (double v : k)
    if (v != 0.0) return false;
  return true;
}

TEST(InfluenceKernels, LayoutIsABXYOfLittleEndianDoubles) {
  TempFolder dir;
  dir.write("data/kernel19.dat", numberedKernel(19));
  dir.write("data/kernel9.dat", numberedKernel(9));
  auto field = std::make_unique<InfluenceField>();
  const KernelLoadResult r = loadInfluenceKernels(*field, dir.path());
  EXPECT_TRUE(r.loaded19);
  EXPECT_TRUE(r.loaded9);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(field->k19(3, 4, 5, 6), 3040506.0);
  EXPECT_EQ(field->k19(18, 0, 17, 1), 18001701.0);
  EXPECT_EQ(field->k9(8, 7, 1, 2), 8070102.0);
  // The bytes of 1.0 at the second place: 00 .. 00 F0 3F.
  std::string one(9u * 9 * 9 * 9 * 8, '\0');
  // Written by hand rather than with littleEndian, so a mistake in that helper cannot hide one in
  // the loader. Bytes 8 to 15 are the second double, whose two highest bytes come last.
  one[8 + 6] = '\xF0';
  one[8 + 7] = '\x3F';
  dir.write("data/kernel9.dat", one);
  auto f2 = std::make_unique<InfluenceField>();
  ASSERT_TRUE(loadInfluenceKernels(*f2, dir.path()).loaded9);
  EXPECT_EQ(f2->k9(0, 0, 0, 1), 1.0);
  EXPECT_EQ(f2->k9(0, 0, 0, 0), 0.0);
}

TEST(InfluenceKernels, MissingFilesLeaveZeroKernelsSilently) {
  TempFolder dir;
  auto field = std::make_unique<InfluenceField>();
  const KernelLoadResult r = loadInfluenceKernels(*field, dir.path());
  EXPECT_FALSE(r.loaded19);
  EXPECT_FALSE(r.loaded9);
  // A missing file is a normal case and gives no message, unlike a file that is present but
  // unusable.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(allZero(field->kernel19));
  EXPECT_TRUE(allZero(field->kernel9));
}

TEST(InfluenceKernels, BadFilesAreRefusedWithAMessage) {
  // 19^4 values of 8 bytes are 1042568 bytes. Filled with 0x01 they are finite and not zero, so
  // any part loaded by mistake would fail the allZero checks.
  const std::string good19 = std::string(19u * 19 * 19 * 19 * 8, '\x01');
  std::string withNaN = std::string(9u * 9 * 9 * 9 * 8, '\0');
  // Byte 800 is where value 100 starts, counted from 0. In the infinite case, 52480 zero bytes put
  // the bad value at 6560, the last of 6561.
  withNaN.replace(800, 8, littleEndian(std::numeric_limits<double>::quiet_NaN()));
  const struct {
    const char* what;
    const char* name;
    std::string bytes;
    const char* mentions;
  } cases[] = {
      {"empty", "data/kernel19.dat", "", "0 bytes, expected 1042568"},
      {"one byte short", "data/kernel19.dat", good19.substr(1), "1042567 bytes"},
      {"one double too many", "data/kernel19.dat", good19 + littleEndian(1), "1042576 bytes"},
      {"the other size's kernel", "data/kernel9.dat", std::string(19u * 19 * 8, '\0'), "expected 52488"},
      {"not a number", "data/kernel9.dat", withNaN, "value 100 is not a finite number"},
      {"infinite", "data/kernel9.dat", std::string(52480, '\0') + littleEndian(INFINITY), "value 6560"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    dir.write(c.name, c.bytes);
    auto field = std::make_unique<InfluenceField>();
    const KernelLoadResult r = loadInfluenceKernels(*field, dir.path());
    EXPECT_FALSE(r.loaded19) << c.what;
    EXPECT_FALSE(r.loaded9) << c.what;
    // Exactly one message: the other kernel's file is absent, and that is passed over in silence.
    ASSERT_EQ(r.messages.size(), 1u) << c.what;
    EXPECT_NE(r.messages[0].find(c.name), std::string::npos) << r.messages[0];
    EXPECT_NE(r.messages[0].find(c.mentions), std::string::npos) << r.messages[0];
    EXPECT_TRUE(allZero(field->kernel19)) << c.what;
    // Good values in front of the bad one must not stay in the kernel either.
    EXPECT_TRUE(allZero(field->kernel9)) << c.what;
  }
}

TEST(InfluenceKernels, AFolderInPlaceOfTheFileIsRefused) {
  TempFolder dir;
  // The path exists but cannot be read as a kernel, so it must be reported rather than treated as
  // missing.
  std::filesystem::create_directories(dir.path() / "data/kernel9.dat");
  auto field = std::make_unique<InfluenceField>();
  const KernelLoadResult r = loadInfluenceKernels(*field, dir.path());
  EXPECT_FALSE(r.loaded9);
  EXPECT_EQ(r.messages.size(), 1u);
}

}  // namespace
}  // namespace gowb
