/*
 * Checks what scripts see of a text asset's text and bytes. A test makes a native asset, asks the
 * object bridge for its script wrapper and reads the data through that wrapper, then turns the
 * script string or array back into a std::string to compare. Producing an asset relies on the
 * class registrations the fixture adds. Assets are destroyed by the test that made them, and one
 * test destroys its asset early so that both getters run on a wrapper whose native object is gone.
 */
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/TextAssetBindings.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Tests/Support/EngineScriptModuleTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The engine's script API module loaded by a runtime manager, with the text asset class registered.
class TextAssetBindingTest : public EngineScriptModuleTest
{
  protected:
    void AddTestClassRegistrations() override
    {
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        // NewTextAsset asks Object::Produce for this class by its ID, so the registration has to
        // be in place before a test body runs.
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    }

    // The data goes in with its length, so a NUL inside it is kept. The caller must end the
    // asset's life with DestroySingleObject.
    TextAsset* NewTextAsset(const std::string& data, bool binary)
    {
        TextAsset* asset =
            static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetScriptText(core::string(data.data(), data.size()), binary);
        return asset;
    }
    // Reads the array as one-byte elements. An array of length 0 has no element 0 whose address
    // could be taken, so it returns early.
    static std::string Bytes(ScriptingArrayPtr array)
    {
        const int length = ScriptingArrayLength(array);
        return length == 0 ? std::string()
                           : std::string(static_cast<const char*>(ScriptingArrayElementAddress(array, 0, 1)), length);
    }
};

TEST_F(TextAssetBindingTest, TextAndBytesOfTheData)
{
    EXPECT_NE(nullptr, scripthost::LookupInternalCall(ZorvaEngine::kTextAssetGetTextName));
    EXPECT_NE(nullptr, scripthost::LookupInternalCall(ZorvaEngine::kTextAssetGetBytesName));
    struct Case
    {
        std::string data;
        bool binary;
        std::string text;
        std::string bytes;
    };
    // The length 6 counts 0x89, the three letters, 0xFF and 0x01.
    const std::string binaryData("\x89PNG\xff\x01", 6);
    // The length is needed here: built from the literal alone, the string would stop at the NUL
    // and hold only "line".
    const std::string withNul("line\0after", 10);
    const Case cases[] = {
        {"hello", false, "hello", "hello"},        {"", false, "", ""},
        {binaryData, true, "", binaryData},        // binary data: no text, every byte
        {binaryData, false, "PNG\x01", "PNG\x01"}, // set as text: bytes above 126 dropped
        {withNul, false, withNul, withNul},        // a NUL byte does not end the text
    };
    for (const Case& c : cases)
    {
        TextAsset* asset = NewTextAsset(c.data, c.binary);
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(asset);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::TextAsset>(), wrapper->GetClass());
        EXPECT_EQ(c.text, scripthost::StringToUtf8(ZorvaEngine::TextAsset_Get_Custom_PropText(wrapper)));
        ScriptingArrayPtr bytes = ZorvaEngine::TextAsset_Get_Custom_PropBytes(wrapper);
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(m_Manager->GetCoreClassTable().byteClass, bytes->GetElementClass());
        EXPECT_EQ(c.bytes, Bytes(bytes));
        DestroySingleObject(asset);
    }
}

TEST_F(TextAssetBindingTest, ADestroyedTextAssetRaisesTheNullReferenceError)
{
    TextAsset* asset = NewTextAsset("gone", false);
    // The wrapper must be fetched while the asset still lives; it then outlasts the native object.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(asset);
    DestroySingleObject(asset);
    // One try block for each getter, because the first throw leaves the block and would hide the
    // second call.
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            if (call == 0)
                ZorvaEngine::TextAsset_Get_Custom_PropText(wrapper);
            else
                ZorvaEngine::TextAsset_Get_Custom_PropBytes(wrapper);
            ADD_FAILURE() << "nothing raised";
        }
        catch (const scripthost::ScriptExceptionThrow& thrown)
        {
            EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
            EXPECT_EQ("", scripthost::StringToUtf8(thrown.exception->m_Message));
        }
    }
}
} // namespace

namespace
{
TEST_F(TextAssetBindingTest, TheTextFormOfATextAssetIsItsText)
{
    TextAsset* asset = NewTextAsset("key = value\n", false);
    // The cast gives access to the wrapper's own ToString and get_text, which must agree, final
    // newline included.
    auto* wrapper = dynamic_cast<ZorvaEngine::TextAsset*>(GetOrCreateScriptingObject(asset));
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ("key = value\n", scripthost::StringToUtf8(wrapper->ToString()));
    EXPECT_EQ("key = value\n", scripthost::StringToUtf8(wrapper->get_text()));
    DestroySingleObject(asset);
}
} // namespace
