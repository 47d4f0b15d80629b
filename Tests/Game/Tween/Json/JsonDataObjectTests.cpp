/*
 * Fills JsonProbeData objects from JSON and checks which members took a value and what was logged.
 * Single objects are made on the script heap and filled from the dictionary that ToJsonDictionary
 * parses, while FromJsonList makes its own. A refused value shows as an unchanged member plus a
 * line in Lines(), so the tests look at both.
 */
#include "Game/Tween/Json/JsonDataObject.h"
#include "Game/Tween/Json/JsonFacade.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/Tween/Json/JsonTestSupport.h"

namespace
{
class JsonDataObjectTest : public JsonTest
{
};

TEST_F(JsonDataObjectTest, FillsMembersThatTakeTheValueAsItIs)
{
    auto* data = scripthost::Heap::New<JsonProbeData>(&scripthost::ClassOf<JsonProbeData>());
    const std::shared_ptr<JsonDictionary> dictionary = JsonStringExtensions::ToJsonDictionary(
        u"{\"wide\": 5, \"narrow\": 5, \"name\": \"n\", \"hidden\": 3, \"score\": 1.5, \"unknown\": 1}");
    ASSERT_NE(dictionary, nullptr);
    data->FillFromDictionary(*dictionary);
    EXPECT_EQ(data->wide, 5);
    EXPECT_EQ(data->narrow, 7) << "a 64-bit integer does not fit a 32-bit member";
    ASSERT_NE(data->name, nullptr);
    EXPECT_EQ(data->name->text, u"n");
    EXPECT_EQ(data->hidden, 0) << "private members are not filled";
    EXPECT_EQ(data->score, 1.5);
    // One line for four values that were not stored or matched would be too few if each was
    // reported: only the type mismatch is logged, while the private member and the unknown key
    // pass silently.
    ASSERT_EQ(Lines().size(), 1u) << AllLines();
    EXPECT_EQ(Lines()[0], "\"Object of type 'System.Int64' cannot be converted to type 'System.Int32'.\"");
}

TEST_F(JsonDataObjectTest, NullClearsAReferenceAndZeroesAValue)
{
    auto* data = scripthost::Heap::New<JsonProbeData>(&scripthost::ClassOf<JsonProbeData>());
    data->wide = 9;
    data->name = scripthost::NewStringFromUtf8("n");
    // A key that is present with null overwrites the member; narrow has no key and keeps its 7.
    data->FillFromDictionary(*JsonStringExtensions::ToJsonDictionary(u"{\"wide\": null, \"name\": null}"));
    EXPECT_EQ(data->wide, 0);
    EXPECT_EQ(data->name, nullptr);
    EXPECT_EQ(data->narrow, 7);
    EXPECT_TRUE(Lines().empty()) << AllLines();
}

TEST_F(JsonDataObjectTest, FromJsonListMakesOneObjectPerItem)
{
    EXPECT_TRUE(JsonDataObject::FromJsonList<JsonProbeData>(u"[]").empty());
    // A top-level object is not treated as a list of one.
    EXPECT_TRUE(JsonDataObject::FromJsonList<JsonProbeData>(u"{\"wide\": 1}").empty());
    const std::vector<JsonProbeData*> items =
        JsonDataObject::FromJsonList<JsonProbeData>(u"[{\"wide\": 1}, 2, {\"wide\": 3}]");
    // The 2 in the middle still gets an object, so positions in the result match those in the JSON
    // list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->wide, 1);
    EXPECT_EQ(items[1]->wide, 0) << "an item that is no object leaves its instance unfilled";
    EXPECT_EQ(items[2]->wide, 3);
}

TEST_F(JsonDataObjectTest, TextFormListsPublicFieldsThenProperties)
{
    auto* data = scripthost::Heap::New<JsonProbeData>(&scripthost::ClassOf<JsonProbeData>());
    data->wide = 4;
    data->score = 0.5;
    // A null string prints as nothing after the equals sign, and the private member is left out.
    EXPECT_EQ(data->ToText(), "[JsonProbeData]\n  wide=4\n  narrow=7\n  name=\n  score=0.5\n");
}
} // namespace
