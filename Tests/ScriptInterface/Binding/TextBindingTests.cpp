/*
 * Checks the script calls behind GUI text, fonts and gizmos. Most tests look up an internal call
 * by its full name, cast the returned pointer to a function type and call it directly. The
 * compiler can't check that cast, so each alias has to match the registered function's signature.
 * Setting a GUI text also runs through the script wrapper, and the result is read from the native
 * object. Calls with a null object share one helper that expects the script null-reference
 * exception.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/ScriptInterface/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIElement.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Tests/Support/EngineScriptModuleTest.h"

#include <gtest/gtest.h>

namespace
{
// The engine's script API module loaded by a runtime manager, with the GUI element classes registered.
class TextBindingTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        // The leading :: picks the native classes. ZorvaEngine has a GUIText of its own, the
        // script-side wrapper used further down.
        AddClassRegistration(::GUIElement::kClassID, &::GUIElement::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(::GUIText::kClassID, &::GUIText::RegisterClass, nullptr, nullptr, nullptr);
    }

    // Takes a plain function pointer, so only a lambda without captures fits and each one builds
    // its own arguments. A call that returns normally reaches ADD_FAILURE, and an exception of
    // another type is not caught here.
    static void ExpectNullReference(void (*call)())
    {
        try
        {
            call();
            ADD_FAILURE() << "nothing raised";
        }
        catch (const scripthost::ScriptExceptionThrow& thrown)
        {
            EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
        }
    }
};

TEST_F(TextBindingTest, EveryCallIsRegistered)
{
    const char* names[] = {
        "ZorvaEngine.Font::HasCharacter",
        "ZorvaEngine.Font::get_dynamic",
        "ZorvaEngine.Font::RequestCharactersInTexture",
        "ZorvaEngine.Font::GetCharacterInfo",
        "ZorvaEngine.GUIText::set_text",
        "ZorvaEngine.GUILayer::INTERNAL_CALL_HitTest",
        "ZorvaEngine.Gizmos::INTERNAL_CALL_DrawLine",
        "ZorvaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
        "ZorvaEngine.Gizmos::INTERNAL_CALL_DrawSphere",
        "ZorvaEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
        "ZorvaEngine.Gizmos::INTERNAL_CALL_DrawCube",
        "ZorvaEngine.Gizmos::INTERNAL_get_color",
        "ZorvaEngine.Gizmos::INTERNAL_set_color",
        "ZorvaEngine.Gizmos::INTERNAL_set_matrix",
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each missing name.
    for (const char* name : names)
        EXPECT_NE(nullptr, scripthost::LookupInternalCall(name)) << name;
}

// A set followed by a get does not hand the set colour back: after setting half-transparent red,
// the read still gives (1, 1, 1, 1).
TEST_F(TextBindingTest, TheGizmoColourAlwaysReadsWhite)
{
    using SetColor = void (*)(const ZorvaEngine::Color*);
    using GetColor = void (*)(ZorvaEngine::Color*);
    // Red shares its r of 1 with white, so it is g, b and a that would show a stored colour.
    const ZorvaEngine::Color red(1.0f, 0.0f, 0.0f, 0.5f);
    reinterpret_cast<SetColor>(scripthost::LookupInternalCall("ZorvaEngine.Gizmos::INTERNAL_set_color"))(&red);
    // Starts at zero so that a getter which leaves its output untouched fails the checks.
    ZorvaEngine::Color read(0.0f, 0.0f, 0.0f, 0.0f);
    reinterpret_cast<GetColor>(scripthost::LookupInternalCall("ZorvaEngine.Gizmos::INTERNAL_get_color"))(&read);
    EXPECT_EQ(1.0f, read.r);
    EXPECT_EQ(1.0f, read.g);
    EXPECT_EQ(1.0f, read.b);
    EXPECT_EQ(1.0f, read.a);
}

TEST_F(TextBindingTest, SettingTheTextOfAGUITextReplacesOnlyTheText)
{
    auto* text = static_cast<::GUIText*>(Object::Produce(::GUIText::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    text->m_Text = "before";
    // A marker value: it must still be 4 after set_text, which shows that the setter leaves the
    // anchor alone.
    text->m_Anchor = 4;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(text);
    ASSERT_NE(nullptr, wrapper);
    auto* script = dynamic_cast<ZorvaEngine::GUIText*>(wrapper);
    ASSERT_NE(nullptr, script);
    // The accented letter is the two UTF-8 bytes C3 A9. Both must come back after the trip through
    // a script string into the native text.
    script->set_text(CreateScriptingStringFromStdString("h\xC3\xA9llo"));
    EXPECT_EQ("h\xC3\xA9llo", std::string(text->m_Text.c_str()));
    EXPECT_EQ(4, text->m_Anchor);
    DestroySingleObject(text);
    ExpectNullReference(
        []
        {
            using SetText = void (*)(ScriptingObjectPtr, ScriptingStringPtr);
            // The raw call is used because a null object can be passed as an argument here, while
            // calling the wrapper's method through a null pointer would be undefined in C++.
            reinterpret_cast<SetText>(scripthost::LookupInternalCall("ZorvaEngine.GUIText::set_text"))(
                nullptr, CreateScriptingStringFromStdString("x"));
        });
}

TEST_F(TextBindingTest, FontCallsOnNoFontRaiseTheNullReferenceError)
{
    ExpectNullReference(
        []
        {
            using GetInfo = bool (*)(ScriptingObjectPtr, uint16_t, ZorvaEngine::ScriptCharacterInfo*, int32_t, int32_t);
            // A real output struct is passed, so the font is the only null argument and the
            // exception can be put down to it.
            ZorvaEngine::ScriptCharacterInfo info{};
            reinterpret_cast<GetInfo>(scripthost::LookupInternalCall("ZorvaEngine.Font::GetCharacterInfo"))(
                nullptr, 'A', &info, 0, 0);
        });
    ExpectNullReference(
        []
        {
            using Has = bool (*)(ScriptingObjectPtr, uint16_t);
            // The character is passed as a 16-bit unit, as in the call above.
            reinterpret_cast<Has>(scripthost::LookupInternalCall("ZorvaEngine.Font::HasCharacter"))(nullptr, 'A');
        });
}
} // namespace
