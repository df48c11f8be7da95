/*
 * Turns the tool interface's widget calls into Dear ImGui calls and hands the finished triangles
 * to SDL's renderer. Two flags gate the work: mReady is set once both back ends have started, and
 * mInFrame holds between NewFrame and EndFrame. Widgets called outside a frame draw nothing, and
 * those that return a result give false, so callers need no check of their own when Init failed.
 * NewFrame also samples the mouse state that the pointer and wheel queries answer from until the
 * next frame.
 */
#include "platform/sdl/ImGuiLayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

#include <filesystem>

#include "platform/Log.h"

namespace rs::sdl {

namespace {
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kFontSize = 15.0f;

// ImGui shows only what precedes "##" but makes the widget's identity from the whole string, so
// Id("Delete", "row2") shows "Delete" and stays distinct from the "Delete" of another row.
std::string Id(std::string_view label, std::string_view id) { return std::string(label) + "##" + std::string(id); }
ImVec4 ToIm(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

ImGuiLayer::~ImGuiLayer() { Shutdown(); }

// Null arguments are refused before a context exists. mReady is set last, so after a false return
// the other methods leave ImGui alone.
bool ImGuiLayer::Init(SDL_Window* window, SDL_Renderer* renderer, const std::string& glyphs) {
    if (!window || !renderer) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the layout is the program's, nothing to remember
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    std::error_code ec;
    if (std::filesystem::exists(kLatinFont, ec)) {
        io.Fonts->AddFontFromFileTTF(kLatinFont, kFontSize);
        if (std::filesystem::exists(kCjkFont, ec)) {
            // Static because the font atlas keeps the pointer to these ranges and reads them when
            // it is built, after Init has returned; a local vector would be gone by then.
            static ImVector<ImWchar> ranges;
            ImFontGlyphRangesBuilder builder;
            builder.AddText(glyphs.c_str());
            ranges.clear();
            builder.BuildRanges(&ranges);
            ImFontConfig merge;
            // Merging adds the glyphs to the font loaded just before, so the Latin font must come
            // first and one font then serves both scripts.
            merge.MergeMode = true;
            io.Fonts->AddFontFromFileTTF(kCjkFont, kFontSize, &merge, ranges.Data);
        }
    } else {
        io.Fonts->AddFontDefault();
    }
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        Log::Error("ImGuiLayer: the SDL back end did not start");
        ImGui::DestroyContext();
        return false;
    }
    mRenderer = renderer;
    mReady = true;
    return true;
}

// Must run while the renderer still exists, since the cached textures and the back end belong to
// it. The back ends go before the context they are attached to. A second call, such as the
// destructor's after an explicit one, returns at once.
void ImGuiLayer::Shutdown() {
    if (!mReady) return;
    for (auto& [file, tex] : mImages)
        if (tex) SDL_DestroyTexture(tex);
    mImages.clear();
    if (mInFrame) ImGui::EndFrame();
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    mReady = false;
    mInFrame = false;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (mReady) ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::NewFrame() {
    ToolGui::NewFrame();
    if (!mReady) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Scripted typing arrives as the keyboard's text would.
    if (const std::string typed = TakeTyping(); !typed.empty()) io.AddInputCharactersUTF8(typed.c_str());
    // Typed text is queued before this call so that this frame's widgets receive it; the capture
    // flag is read after it, because ImGui works it out here.
    ImGui::NewFrame();
    mInFrame = true;
    mWantMouse = io.WantCaptureMouse;
    mWheel = io.MouseWheel;
}

void ImGuiLayer::EndFrame() {
    if (!mReady || !mInFrame) return;
    ImGui::Render();
    mInFrame = false;
}

void ImGuiLayer::Render() {
    if (mReady) ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

// Flattens the frame's draw data into bytes and compares them with the previous call's. Call it
// once per frame, after EndFrame: a second call would compare the frame with itself and return
// false.
bool ImGuiLayer::DrawingChanged() {
    if (!mReady) return false;
    const ImDrawData* data = ImGui::GetDrawData();
    mDrawn.clear();
    auto put = [this](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        mDrawn.insert(mDrawn.end(), b, b + n);
    };
    if (data && data->Valid) {
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList* list = data->CmdLists[i];
            put(list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
            put(list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // Fields are copied one by one, so padding bytes in the struct cannot make equal
                // commands look different.
                put(&cmd.ClipRect, sizeof cmd.ClipRect);
                put(&cmd.TextureId, sizeof cmd.TextureId);
                put(&cmd.VtxOffset, sizeof cmd.VtxOffset);
                put(&cmd.IdxOffset, sizeof cmd.IdxOffset);
                put(&cmd.ElemCount, sizeof cmd.ElemCount);
            }
            const int end = -1;
            put(&end, sizeof end);
        }
    }
    const bool changed = mDrawn != mDrawnBefore;
    // The current bytes become the next call's reference, and the old buffer is reused without a
    // new allocation.
    mDrawn.swap(mDrawnBefore);
    return changed;
}

void ImGuiLayer::BeginPanel(std::string_view title, Vec2 pos, Vec2 size) {
    if (!mInFrame) return;
    ImGui::SetNextWindowPos({pos.x, pos.y}, ImGuiCond_Always);
    // Unless both sides are positive, the size is left to ImGui.
    if (size.x > 0 && size.y > 0) ImGui::SetNextWindowSize({size.x, size.y}, ImGuiCond_Always);
    ImGui::Begin(std::string(title).c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
}

void ImGuiLayer::EndPanel() {
    // ImGui wants End for each Begin, even when Begin reports the window as hidden, so its result
    // is not needed.
    if (mInFrame) ImGui::End();
}

void ImGuiLayer::BeginModal(std::string_view title) {
    if (!mInFrame) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot {0.5, 0.5} places the window's centre, not its corner: in a 1000 x 800 viewport at
    // the origin the centre lands at (500, 320).
    ImGui::SetNextWindowPos({vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.4f}, ImGuiCond_Always, {0.5f, 0.5f});
    // An ordinary window, kept in front of the panels by taking the focus each frame.
    ImGui::SetNextWindowFocus();
    ImGui::Begin(std::string(title).c_str(), nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
}

void ImGuiLayer::EndModal() {
    if (mInFrame) ImGui::End();
}

void ImGuiLayer::Text(std::string_view text, Color color) {
    if (!mInFrame) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ToIm(color));
    // The explicit end pointer is needed because a string_view may lack a terminating zero; a "%"
    // in the text is also shown as it is.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

void ImGuiLayer::SameLine(bool tight) {
    // A spacing of 0 joins the items; a negative one means the style's usual gap.
    if (mInFrame) ImGui::SameLine(0.0f, tight ? 0.0f : -1.0f);
}

void ImGuiLayer::Separator() {
    if (mInFrame) ImGui::Separator();
}

bool ImGuiLayer::DoButton(std::string_view id, std::string_view label, bool enabled) {
    if (!mInFrame) return false;
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(Id(label, id).c_str());
    ImGui::EndDisabled();
    // Buttons on one row keep a small gap.
    return pressed;
}

bool ImGuiLayer::DoSelectable(std::string_view id, std::string_view label, bool selected) {
    if (!mInFrame) return false;
    return ImGui::Selectable(Id(label, id).c_str(), selected);
}

// Loads each file once and owns the texture until Shutdown. A failed load is cached as nullptr
// too, so a missing file is not tried again every frame.
SDL_Texture* ImGuiLayer::Image(const std::string& file) {
    auto it = mImages.find(file);
    if (it != mImages.end()) return it->second;
    SDL_Texture* tex = file.empty() ? nullptr : IMG_LoadTexture(mRenderer, file.c_str());
    mImages[file] = tex;
    return tex;
}

bool ImGuiLayer::Combo(std::string_view id, std::string_view label, int& value, const std::vector<ToolComboItem>& items) {
    if (!mInFrame || items.empty()) return false;
    const float icon = ImGui::GetTextLineHeight();
    auto picture = [&](const ToolComboItem& item) {
        if (SDL_Texture* tex = Image(item.imageFile)) {
            ImGui::Image(reinterpret_cast<ImTextureID>(tex), {icon, icon});
        } else {
            // An empty space of the same size keeps the labels aligned when an item has no
            // picture.
            ImGui::Dummy({icon, icon});
        }
        ImGui::SameLine();
    };
    // An out-of-range value is shown as item 0 but not corrected: with 3 items and value 7, the
    // caller's 7 stays until a row is picked.
    const int current = value >= 0 && value < static_cast<int>(items.size()) ? value : 0;
    picture(items[static_cast<std::size_t>(current)]);
    bool changed = false;
    ImGui::SetNextItemWidth(170.0f);
    const std::string preview = std::to_string(current) + " " + items[static_cast<std::size_t>(current)].label;
    if (ImGui::BeginCombo(Id(label, id).c_str(), preview.c_str())) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            picture(items[i]);
            const std::string row = std::to_string(i) + " " + items[i].label;
            if (ImGui::Selectable(row.c_str(), static_cast<int>(i) == current)) {
                value = static_cast<int>(i);
                // Set by any pick, even of the row already current.
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

// Returns true only on Enter, though `text` follows the edits before that. The focus request
// applies to the next widget, so it has to precede the field.
bool ImGuiLayer::InputText(std::string_view id, std::string& text, bool takeFocus) {
    if (!mInFrame) return false;
    if (takeFocus) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(360.0f);
    return ImGui::InputText(Id("", id).c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue);
}

void ImGuiLayer::ProgressBar(float fraction, std::string_view overlay) {
    if (mInFrame) ImGui::ProgressBar(fraction, {-1.0f, 0.0f}, std::string(overlay).c_str());
}

bool ImGuiLayer::PointerOverPanel() const { return mWantMouse; }

// Zero while ImGui wants the mouse, so scrolling a list does not also move the board.
float ImGuiLayer::BoardWheel() const { return mWantMouse ? 0.0f : mWheel; }

}  // namespace rs::sdl
