// Links that empty themselves when their object goes away, in whichever
// order the two are destroyed.
#include "platform/FreeNotification.h"

#include <gtest/gtest.h>

#include <memory>

namespace tabulon {
namespace {

struct Target : TFreeNotifier {
  int Value = 7;
};

TEST(FreeLink, EmptiesWhenItsObjectIsDestroyed) {
  auto target = std::make_unique<Target>();
  TFreeLink<Target> first, second;
  first.Set(target.get());
  second.Set(target.get());
  EXPECT_EQ(first->Value, 7);
  target.reset();
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), nullptr);
}

TEST(FreeLink, DestroyedFirstIsForgottenByItsObject) {
  Target target;
  {
    TFreeLink<Target> link;
    link.Set(&target);
  }
  // The object's destruction at the end of the test must not reach the
  // destroyed link (the address sanitizer would report it).
  TFreeLink<Target> other;
  other.Set(&target);
  EXPECT_EQ(other.Get(), &target);
}

TEST(FreeLink, PointedElsewhereLeavesTheFirstObject) {
  auto a = std::make_unique<Target>();
  Target b;
  TFreeLink<Target> link;
  link.Set(a.get());
  link.Set(&b);
  a.reset();
  EXPECT_EQ(link.Get(), &b);
  link.Set(nullptr);
  EXPECT_FALSE(link);
}

TEST(FreeLink, ACopyOfTheObjectHasNoLinks) {
  auto original = std::make_unique<Target>();
  TFreeLink<Target> link;
  link.Set(original.get());
  {
    Target copy = *original;
    (void)copy;
  }
  EXPECT_EQ(link.Get(), original.get());
  original.reset();
  EXPECT_FALSE(link);
}

}  // namespace
}  // namespace tabulon
