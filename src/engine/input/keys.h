#pragma once
// The fixed table of keys and mouse buttons the game can name. Names are the ones scenes,
// project settings and input scripts use: "a".."z", "0".."9", "space", "up", "left shift",
// "mouse 0", ... Mouse buttons sit in the same table so that a named button can bind either.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// X(enumerator, name)
#define GAME_INPUT_KEYS(X)                                                                              \
  X(A, "a") X(B, "b") X(C, "c") X(D, "d") X(E, "e") X(F, "f") X(G, "g") X(H, "h") X(I, "i") X(J, "j")   \
  X(K, "k") X(L, "l") X(M, "m") X(N, "n") X(O, "o") X(P, "p") X(Q, "q") X(R, "r") X(S, "s") X(T, "t")   \
  X(U, "u") X(V, "v") X(W, "w") X(X, "x") X(Y, "y") X(Z, "z")                                           \
  X(Digit0, "0") X(Digit1, "1") X(Digit2, "2") X(Digit3, "3") X(Digit4, "4") X(Digit5, "5")             \
  X(Digit6, "6") X(Digit7, "7") X(Digit8, "8") X(Digit9, "9")                                           \
  X(Space, "space") X(Return, "return") X(Escape, "escape") X(Backspace, "backspace") X(Tab, "tab")     \
  X(Delete, "delete") X(Insert, "insert") X(Home, "home") X(End, "end") X(PageUp, "page up")            \
  X(PageDown, "page down") X(Up, "up") X(Down, "down") X(Left, "left") X(Right, "right")                \
  X(LeftShift, "left shift") X(RightShift, "right shift") X(LeftCtrl, "left ctrl")                      \
  X(RightCtrl, "right ctrl") X(LeftAlt, "left alt") X(RightAlt, "right alt")                            \
  X(F1, "f1") X(F2, "f2") X(F3, "f3") X(F4, "f4") X(F5, "f5") X(F6, "f6") X(F7, "f7") X(F8, "f8")       \
  X(F9, "f9") X(F10, "f10") X(F11, "f11") X(F12, "f12")                                                 \
  X(Mouse0, "mouse 0") X(Mouse1, "mouse 1") X(Mouse2, "mouse 2")

enum class Key : uint8_t {
#define GAME_KEY_ENUM(e, n) e,
  GAME_INPUT_KEYS(GAME_KEY_ENUM)
#undef GAME_KEY_ENUM
};

inline constexpr int kKeyCount = int(Key::Mouse2) + 1;
inline constexpr int kMouseButtonCount = 3;  // 0 primary, 1 secondary, 2 middle

std::string_view key_name(Key key);
// Exact, lower-case names only: "Space" is not "space", so a typo in a file is reported
// instead of silently matching.
std::optional<Key> key_from_name(std::string_view name);
// Mouse button 0..2; empty outside that range.
std::optional<Key> mouse_key(int button);

}  // namespace engine
