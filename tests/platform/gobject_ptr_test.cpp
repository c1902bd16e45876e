// Owning pointers and signal connections against a tiny GObject type of the test's own: a sender
// with one signal, floating when new like a widget.
#include "platform/gtk/gobject_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct TestSender {
  GInitiallyUnowned parent;
};
struct TestSenderClass {
  GInitiallyUnownedClass parent;
};

G_DEFINE_TYPE(TestSender, test_sender, G_TYPE_INITIALLY_UNOWNED)

guint ping_signal = 0;

void test_sender_class_init(TestSenderClass* klass) {
  ping_signal = g_signal_new("ping", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                             nullptr, nullptr, G_TYPE_NONE, 0);
}

void test_sender_init(TestSender*) {}

}  // namespace

namespace countdeck::platform::gtk {
namespace {

void CountPing(GObject*, gpointer count) {
  ++*static_cast<int*>(count);
}

class GObjectOwnership : public ::testing::Test {
 protected:
  // A handler left behind, or one disconnected twice, is a GLib critical: make it fatal.
  void SetUp() override {
    previous_ = g_log_set_always_fatal(
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  }
  void TearDown() override { g_log_set_always_fatal(previous_); }

  static TestSender* NewSender() {
    return static_cast<TestSender*>(g_object_new(test_sender_get_type(), nullptr));
  }
  static void Ping(gpointer sender) { g_signal_emit(sender, ping_signal, 0); }
  SignalConnection Counting(gpointer sender) {
    return SignalConnection(sender, "ping", G_CALLBACK(CountPing), &pings_);
  }

  int pings_ = 0;
  GLogLevelFlags previous_{};
};

TEST_F(GObjectOwnership, AdoptRefSinksAFloatingReference) {
  TestSender* raw = NewSender();
  ASSERT_TRUE(g_object_is_floating(raw));
  gpointer watch = raw;
  g_object_add_weak_pointer(G_OBJECT(raw), &watch);
  {
    auto sender = AdoptRef(raw);
    EXPECT_FALSE(g_object_is_floating(sender.get()));
    EXPECT_EQ(G_OBJECT(sender.get())->ref_count, 1u);
  }
  EXPECT_EQ(watch, nullptr) << "the pointer's one reference was the last";
}

TEST_F(GObjectOwnership, AdoptRefKeepsAPlainNewReferenceAndAddRefAddsOne) {
  auto object = AdoptRef(static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr)));
  EXPECT_EQ(object->ref_count, 1u);
  {
    auto second = AddRef(object.get());
    EXPECT_EQ(object->ref_count, 2u);
  }
  EXPECT_EQ(object->ref_count, 1u);
}

TEST_F(GObjectOwnership, DisconnectsOnDestruction) {
  auto sender = AdoptRef(NewSender());
  {
    const SignalConnection connection = Counting(sender.get());
    EXPECT_TRUE(connection.connected());
    Ping(sender.get());
  }
  Ping(sender.get());
  EXPECT_EQ(pings_, 1);
}

TEST_F(GObjectOwnership, SenderFinalizedFirstLeavesNothingToDisconnect) {
  auto sender = AdoptRef(NewSender());
  SignalConnection connection = Counting(sender.get());
  sender.reset();
  EXPECT_FALSE(connection.connected());
  // Leaving the test destroys the connection: no critical about a missing instance.
}

TEST_F(GObjectOwnership, SenderDisposedFirstWhileStillReferenced) {
  // A destroyed widget that someone still holds: disposed, its handlers dropped, not yet freed.
  auto sender = AdoptRef(NewSender());
  {
    SignalConnection connection = Counting(sender.get());
    g_object_run_dispose(G_OBJECT(sender.get()));
    EXPECT_FALSE(connection.connected());
  }
  Ping(sender.get());
  EXPECT_EQ(pings_, 0);
}

TEST_F(GObjectOwnership, AMovedConnectionDisconnectsOnceFromItsNewHome) {
  auto sender = AdoptRef(NewSender());
  SignalConnection kept;
  {
    SignalConnection first = Counting(sender.get());
    kept = std::move(first);
    EXPECT_FALSE(first.connected());
  }
  Ping(sender.get());
  EXPECT_EQ(pings_, 1) << "the moved-from connection disconnected nothing";
  kept.Disconnect();
  Ping(sender.get());
  EXPECT_EQ(pings_, 1);
}

}  // namespace
}  // namespace countdeck::platform::gtk
