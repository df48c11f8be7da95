/*
 * Translate keeps the reference name, the English text and the arguments in a component on the
 * object and writes the result at once. Each component is in a LiveList from OnCreate to
 * OnDestroy, so RefreshAll can build every text again from those stored parts.
 */
#include "menus/ui/TranslatedText.h"

#include "data/StringMgr.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace rs {

void TranslatedText::OnCreate() { LiveList<TranslatedText>::Add(this); }
void TranslatedText::OnDestroy() { LiveList<TranslatedText>::Remove(this); }

std::string TranslatedText::Get(std::string_view refName, std::string_view english, const std::vector<std::string>& args) {
    std::string text = StringMgr::GetText(refName);
    if (text.empty()) text = english;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on after the inserted argument, so an argument that itself contains
        // "{0}" cannot make this loop endless.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

void TranslatedText::Apply() {
    if (Text* t = Object().GetInChildren<Text>(true)) t->text = Get(refName, english, args);
}

void TranslatedText::RefreshAll() {
    for (TranslatedText* t : LiveList<TranslatedText>::Items()) t->Apply();
}

void Translate(SceneObject& object, std::string_view refName, std::string_view english, std::vector<std::string> args) {
    // An object holds one translation: a second call replaces the stored parts, and later
    // refreshes use the new ones.
    auto* t = object.Get<TranslatedText>();
    if (!t) t = &object.Add<TranslatedText>();
    t->refName = refName;
    t->english = english;
    t->args = std::move(args);
    t->Apply();
}

Text& Translate(Text& text, std::string_view refName, std::string_view english, std::vector<std::string> args) {
    Translate(text.Object(), refName, english, std::move(args));
    return text;
}

}  // namespace rs
