// Each child is held by its GLib child watch, which reaps exactly that child (never another's)
// and fires once; its error output is read as it comes so that a full pipe never stalls it.
#include "platform/gtk/child_watch.h"

#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace countdeck::platform::gtk {
namespace {

class GlibChildWatcher;

class WatchedChild {
 public:
  WatchedChild(GlibChildWatcher* owner, UniqueFd output, ChildEnded ended)
      : owner_(owner), output_(std::move(output)), ended_(std::move(ended)) {
    if (output_)
      output_source_ = g_unix_fd_add(output_.get(), G_IO_IN, OnOutput, this);
  }
  ~WatchedChild();
  WatchedChild(const WatchedChild&) = delete;
  WatchedChild& operator=(const WatchedChild&) = delete;

  // The watcher is going: nobody is told any more; the child is still reaped.
  void Orphan() {
    owner_ = nullptr;
    ended_ = nullptr;
  }

  // Runs when GLib has reaped the child; the watch's source then deletes this.
  static void OnExit(GPid, gint status, gpointer data) {
    auto* self = static_cast<WatchedChild*>(data);
    self->Read();
    self->Finish(status);
  }

  static void Delete(gpointer data) {
    std::unique_ptr<WatchedChild>(static_cast<WatchedChild*>(data));
  }

 private:
  static gboolean OnOutput(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<WatchedChild*>(data);
    if (self->Read())
      return G_SOURCE_CONTINUE;
    self->output_source_ = 0;
    self->output_.Reset();
    return G_SOURCE_REMOVE;
  }

  // Takes in what can be read now; false once the pipe is closed or broken.
  bool Read() {
    if (!output_)
      return false;
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(output_.get(), buffer, sizeof buffer);
      if (count > 0) {
        output_kept_.append(buffer, static_cast<std::size_t>(count));
        if (output_kept_.size() > kChildOutputKept)
          output_kept_.erase(0, output_kept_.size() - kChildOutputKept);
        continue;
      }
      if (count < 0 && errno == EINTR)
        continue;
      return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  void Finish(int status) {
    if (ChildEnded ended = std::exchange(ended_, nullptr))
      ended(ChildEnd{status, output_kept_});
  }

  GlibChildWatcher* owner_;
  UniqueFd output_;
  guint output_source_ = 0;
  std::string output_kept_;
  ChildEnded ended_;
};

class GlibChildWatcher : public ChildWatcher {
 public:
  GlibChildWatcher() = default;
  ~GlibChildWatcher() override {
    for (WatchedChild* child : children_)
      child->Orphan();
  }
  GlibChildWatcher(const GlibChildWatcher&) = delete;
  GlibChildWatcher& operator=(const GlibChildWatcher&) = delete;

  void Watch(pid_t pid, UniqueFd error_output, ChildEnded ended) override {
    auto child = std::make_unique<WatchedChild>(this, std::move(error_output), std::move(ended));
    children_.insert(child.get());
    // The watch owns the child's record from here and deletes it after it has fired.
    g_child_watch_add_full(G_PRIORITY_DEFAULT, pid, WatchedChild::OnExit, child.release(),
                           WatchedChild::Delete);
  }

  void Forget(WatchedChild* child) { children_.erase(child); }

 private:
  std::set<WatchedChild*> children_;
};

WatchedChild::~WatchedChild() {
  if (output_source_ != 0)
    g_source_remove(output_source_);
  if (owner_ != nullptr)
    owner_->Forget(this);
}

}  // namespace

std::unique_ptr<ChildWatcher> CreateChildWatcher() {
  return std::make_unique<GlibChildWatcher>();
}

}  // namespace countdeck::platform::gtk
