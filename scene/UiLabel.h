#pragma once
// The text of an interface object, as every built screen sets it: the words, their size, colour
// and alignment.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Text.h"

namespace tenpin::scene {

inline Text& label(GameObject& obj, const std::string& text, float fontSize,
                   const Vector4& color = Vector4(1.0f, 1.0f, 1.0f, 1.0f),
                   HorizontalAlignment alignment = HorizontalAlignment::Center) {
    auto* t = obj.addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setAlignment(alignment);
    t->setColor(color);
    return *t;
}

}  // namespace tenpin::scene
