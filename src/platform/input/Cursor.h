#pragma once
// The mouse pointer's visibility and lock, as the game asks for them; the window applies them, headless
// they are only kept.
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
  public:
    static bool visible() { return visible_; }
    static void setVisible(bool v) { visible_ = v; }
    static CursorLockMode lockState() { return lock_; }
    static void setLockState(CursorLockMode m) { lock_ = m; }
    static void reset() {
        visible_ = true;
        lock_ = CursorLockMode::None;
    }

  private:
    static inline bool visible_ = true;
    static inline CursorLockMode lock_ = CursorLockMode::None;
};

} // namespace engine
