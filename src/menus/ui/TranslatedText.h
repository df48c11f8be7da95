#pragma once
// A menu text taken from the string table by reference name, in the player's language, with
// the English text as it stands in the code when the table has no such row (tests that run
// without the shipped tables see the English). "{0}", "{1}", … in the text take the arguments.
// Every translated text is written again when the player picks another language.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class Text;

class TranslatedText : public Component {
public:
    std::string refName;
    std::string english;
    std::vector<std::string> args;

    void OnCreate() override;
    void OnDestroy() override;
    // Writes the text into the object's Text (or its first child's).
    void Apply();

    // The text itself, for texts that are not kept on a screen (popups, lines made on the fly).
    static std::string Get(std::string_view refName, std::string_view english, const std::vector<std::string>& args = {});
    // Every live translated text, again, after the language changed.
    static void RefreshAll();
};

// Puts the translated text on `text` (or on the first text under `object`) and keeps it there.
Text& Translate(Text& text, std::string_view refName, std::string_view english, std::vector<std::string> args = {});
void Translate(SceneObject& object, std::string_view refName, std::string_view english, std::vector<std::string> args = {});

}  // namespace rs
