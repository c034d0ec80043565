// The packed-record cache: eviction by age, the minimal prefix on overflow, compaction and hits.
#include "graphics/image_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { packs_ = std::make_unique<PicturePacks>(); }

  // A record of n packed bytes, all equal to fill, and a trailer of words h0 = fill, size word n.
  std::vector<uint8_t> Record(uint32_t n, uint8_t fill) {
    std::vector<uint8_t> r(n + kCacheTrailerSize, fill);
    std::memset(&r[n], 0, kCacheTrailerSize);
    r[n] = fill;
    std::memcpy(&r[n + 16], &n, 4);
    return r;
  }
  void Add(const std::string& key, uint32_t n, uint8_t fill) {
    ASSERT_TRUE(IafCacheAdd(*packs_, key.c_str(), Record(n, fill).data(), n));
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < packs_->m_cacheCount; ++i) keys.emplace_back(packs_->m_cacheNames[i]);
    return keys;
  }
  // Every entry lies right behind the one before and still holds its own bytes.
  void ExpectCompactAndIntact(const std::vector<uint8_t>& fills) {
    ASSERT_EQ(size_t(packs_->m_cacheCount), fills.size());
    uint32_t at = 0;
    for (int i = 0; i < packs_->m_cacheCount; ++i) {
      const CacheEntry e = packs_->m_cacheEntries[i];
      EXPECT_EQ(e.offset, at) << i;
      const uint8_t* p = packs_->m_cacheData + e.offset;
      const uint32_t n = e.size - uint32_t(kCacheTrailerSize);
      EXPECT_EQ(p[0], fills[i]) << i;
      EXPECT_EQ(p[n - 1], fills[i]) << i;
      EXPECT_EQ(p[n], fills[i]) << i;  // the trailer's h0
      at = e.offset + e.size;
    }
  }

  std::unique_ptr<PicturePacks> packs_;
};

TEST_F(ImageCacheTest, OverflowEvictsTheMinimalPrefix) {
  constexpr uint32_t kMiB = 1048576;
  // Five entries of 1 MiB + 20 bytes each (5 MiB + 100 in all). A record of n bytes needs
  // n - 1 MiB + 120 bytes freed: n = 2 MiB - 100 is exactly the first entry, one byte more also
  // takes the second.
  struct Case {
    uint32_t n;
    std::vector<std::string> keys;
    std::vector<uint8_t> fills;
  } cases[] = {
      {2 * kMiB - 100, {"E1", "E2", "E3", "E4", "BIG"}, {2, 3, 4, 5, 9}},
      {2 * kMiB - 99, {"E2", "E3", "E4", "BIG"}, {3, 4, 5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    packs_ = std::make_unique<PicturePacks>();
    for (int i = 0; i < 5; ++i) Add("E" + std::to_string(i), kMiB, uint8_t(i + 1));
    Add("BIG", c.n, 9);
    EXPECT_EQ(Keys(), c.keys);
    ExpectCompactAndIntact(c.fills);
  }

  // Exactly filling the arena evicts nothing.
  packs_ = std::make_unique<PicturePacks>();
  Add("A", uint32_t(kCacheDataSize / 2 - kCacheTrailerSize), 1);
  Add("B", uint32_t(kCacheDataSize / 2 - kCacheTrailerSize), 2);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B"}));
  Add("C", 1, 3);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "C"}));
  ExpectCompactAndIntact({2, 3});
}

TEST_F(ImageCacheTest, FullTableDropsTheOldestOnly) {
  std::vector<uint8_t> fills;
  for (int i = 0; i < 256; ++i) Add("K" + std::to_string(i), 100, uint8_t(i));
  Add("NEW", 100, 0xEE);
  ASSERT_EQ(packs_->m_cacheCount, 256);
  EXPECT_STREQ(packs_->m_cacheNames[0], "K1");
  EXPECT_STREQ(packs_->m_cacheNames[255], "NEW");
  for (int i = 1; i < 256; ++i) fills.push_back(uint8_t(i));
  fills.push_back(0xEE);
  ExpectCompactAndIntact(fills);
}

TEST_F(ImageCacheTest, HitMovesTheEntryToTheEndAndReturnsItsTrailer) {
  Add("A", 10, 1);
  Add("B", 30, 2);
  Add("C", 20, 3);
  std::vector<uint8_t> buf(64, 0);
  uint32_t h0, h1, h2, h3, word, n;
  ASSERT_TRUE(IafCacheHit(*packs_, 0, buf.data(), buf.size(), h0, h1, h2, h3, &word, &n));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(word, 10u);
  EXPECT_EQ(h0, 1u);
  EXPECT_EQ(buf[9], 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "C", "A"}));
  ExpectCompactAndIntact({2, 3, 1});
  EXPECT_EQ(IafCacheFind(*packs_, "C"), 1);
  EXPECT_EQ(IafCacheFind(*packs_, "c"), 3);  // keys are byte-exact

  // The newest stays; a buffer too small or a bad index changes nothing.
  ASSERT_TRUE(IafCacheHit(*packs_, 2, buf.data(), buf.size(), h0, h1, h2, h3, &word, &n));
  EXPECT_FALSE(IafCacheHit(*packs_, 0, buf.data(), 49, h0, h1, h2, h3, &word, &n));
  EXPECT_FALSE(IafCacheHit(*packs_, 3, buf.data(), buf.size(), h0, h1, h2, h3, &word, &n));
  EXPECT_FALSE(IafCacheHit(*packs_, -1, buf.data(), buf.size(), h0, h1, h2, h3, &word, &n));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(ImageCacheTest, KeysThatDoNotFitAreNotCached) {
  const std::string fits(kCacheNameSize - 1, 'a');
  const std::string over(kCacheNameSize, 'a');
  EXPECT_TRUE(IafCacheAdd(*packs_, fits.c_str(), Record(4, 1).data(), 4));
  EXPECT_FALSE(IafCacheAdd(*packs_, over.c_str(), Record(4, 2).data(), 4));
  EXPECT_EQ(packs_->m_cacheCount, 1);
  EXPECT_EQ(IafCacheFind(*packs_, fits.c_str()), 0);
  EXPECT_EQ(IafCacheFind(*packs_, over.c_str()), 1);
}

}  // namespace
