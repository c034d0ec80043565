// A scene set: one background and three character slots. The engine keeps the set on screen
// (m_sceneA) and the set being prepared (m_sceneB); transitions swap the pointers.
#pragma once

class Sprite;
class OrderedSprite;

struct SceneSet {
  Sprite* bg = nullptr;
  OrderedSprite* ch[3] = {nullptr, nullptr, nullptr};
};
