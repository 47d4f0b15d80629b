// The gradient script API called by a behaviour in the player loop: keys in and out, evaluation, the key
// checks, the end of the native gradient, and a gradient in a script field copied with its object.

#include "Runtime/ScriptInterface/GradientAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace scriptapitest;
namespace api = ZorvaEngine;

// A behaviour holding a gradient in a serialized field.
class GradientHolder : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GradientHolder, api::MonoBehaviour, "", "GradientHolder")
  public:
    api::Gradient* gradient = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GradientHolder>& c)
    {
        // The copy test reads this field on the clone, so it relies on the field being declared to
        // the script host here.
        c.Field<&GradientHolder::gradient>("gradient");
    }
};

void DeclareGradientModule(scripthost::ModuleBuilder& m)
{
    m.Class<GradientHolder>();
}

// Builds a new managed array from the keys in the given order, without sorting or checking them,
// so that bad input reaches the gradient as written.
scripthost::ArrayOf<api::GradientColorKey>* ColorKeys(const std::vector<api::GradientColorKey>& keys)
{
    auto* array = scripthost::NewArrayOf<api::GradientColorKey>(&scripthost::ClassOf<api::GradientColorKey>(),
                                                                static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = keys[i];
    return array;
}

scripthost::ArrayOf<api::GradientAlphaKey>* AlphaKeys(const std::vector<api::GradientAlphaKey>& keys)
{
    auto* array = scripthost::NewArrayOf<api::GradientAlphaKey>(&scripthost::ClassOf<api::GradientAlphaKey>(),
                                                                static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = keys[i];
    return array;
}

class GradientScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    // The module goes in before the base setup, so GradientHolder is already registered when the
    // player is brought up.
    void SetUp() override
    {
        scripthost::RegisterModule("GradientAPIProbe.dll", &DeclareGradientModule);
        ScriptAPIPlayerTest::SetUp();
    }
};

TEST_F(GradientScriptAPITest, KeysGoInAndComeOutAndTheGradientBlendsInIntegerSteps)
{
    InUpdate(
        []
        {
            api::Gradient* gradient = api::Gradient::Create();
            // The default: two opaque white keys of each kind.
            ASSERT_EQ(gradient->get_colorKeys()->GetLength(), 2);
            ASSERT_EQ(gradient->get_alphaKeys()->GetLength(), 2);

            // The key colours carry alphas of 0.25 and 0.5, which must not show up in the results.
            gradient->set_colorKeys(ColorKeys({{api::Color(1, 0, 0, 0.25f), 0.0f}, {api::Color(0, 0, 1, 0.5f), 1.0f}}));
            const api::Color half = gradient->Evaluate(0.5f);
            // Halfway from red 255 to 0 is 127.5, which the integer blend cuts to 127, and blue
            // rising from 0 to 255 gives the same. Both sides are the same division, so exact
            // comparison works.
            EXPECT_EQ(half.r, 127.0f / 255.0f);
            EXPECT_EQ(half.g, 0.0f);
            EXPECT_EQ(half.b, 127.0f / 255.0f);
            EXPECT_EQ(half.a, 1.0f) << "the alpha comes from the alpha keys";
            const api::Color end = gradient->Evaluate(1.0f);
            const api::Color past = gradient->Evaluate(2.0f);
            // Times beyond 1 are held at the last key.
            EXPECT_EQ(past.r, end.r);
            EXPECT_EQ(past.b, end.b);
            const api::Color nan = gradient->Evaluate(std::numeric_limits<float>::quiet_NaN());
            // NaN evaluates like time 0, where the red key sits.
            EXPECT_EQ(nan.r, 1.0f);

            auto* colors = gradient->get_colorKeys();
            ASSERT_EQ(colors->GetLength(), 2);
            EXPECT_EQ((*colors)[0].color.a, 1.0f) << "colour keys read back opaque";
            EXPECT_EQ((*colors)[1].color.a, 1.0f);
            EXPECT_EQ((*colors)[1].time, 1.0f);

            // One alpha key becomes two, at times 0 and 1, with its alpha.
            gradient->set_alphaKeys(AlphaKeys({{0.6f, 0.3f}}));
            auto* alphas = gradient->get_alphaKeys();
            ASSERT_EQ(alphas->GetLength(), 2);
            EXPECT_EQ((*alphas)[0].time, 0.0f);
            EXPECT_EQ((*alphas)[1].time, 1.0f);
            EXPECT_EQ((*alphas)[0].alpha, 153.0f / 255.0f);
            EXPECT_EQ((*alphas)[1].alpha, 153.0f / 255.0f);

            // The single colour key at 0.5 has to cover the whole range, so green is expected at
            // time 0 as well. Alpha falls from 1 at time 0 to 0 at time 1.
            gradient->SetKeys(ColorKeys({{api::Color(0, 1, 0), 0.5f}}), AlphaKeys({{1.0f, 0.0f}, {0.0f, 1.0f}}));
            EXPECT_EQ(gradient->Evaluate(0.0f).g, 1.0f);
            EXPECT_EQ(gradient->Evaluate(1.0f).a, 0.0f);
        });
}

TEST_F(GradientScriptAPITest, BadKeyArraysAreReportedAndChangeNothing)
{
    InUpdate(
        []
        {
            api::Gradient* gradient = api::Gradient::Create();
            // The red to blue reference. The refused colour keys below are green and the refused
            // alpha is 0.5, so a partly applied call would show in the checks on red, blue or
            // alpha.
            gradient->set_colorKeys(ColorKeys({{api::Color(1, 0, 0), 0.0f}, {api::Color(0, 0, 1), 1.0f}}));
            std::vector<api::GradientColorKey> nine(9, api::GradientColorKey{api::Color(0, 1, 0), 0.5f});
            gradient->set_colorKeys(ColorKeys(nine));
            gradient->set_colorKeys(nullptr);
            gradient->set_alphaKeys(
                AlphaKeys(std::vector<api::GradientAlphaKey>(9, api::GradientAlphaKey{0.5f, 0.5f})));
            // The colour array is valid here and the alpha array is null. Neither may be applied,
            // so red must still be found at time 0.
            gradient->SetKeys(ColorKeys({{api::Color(0, 1, 0), 0.5f}}), nullptr);
            EXPECT_EQ(gradient->Evaluate(0.0f).r, 1.0f);
            EXPECT_EQ(gradient->Evaluate(1.0f).b, 1.0f);
            EXPECT_EQ(gradient->Evaluate(1.0f).a, 1.0f);

            // The checks come before the receiver's.
            gradient->Finalize();
            // A second Finalize finds the native gradient already gone and must do nothing.
            gradient->Finalize();
            // The null array is reported before the receiver is needed, so no exception comes even
            // though the native gradient has ended.
            gradient->set_colorKeys(nullptr);
            EXPECT_EQ("GetRef", RaisedMessage([&] { gradient->Evaluate(0.5f); }));
            EXPECT_EQ("GetRef", RaisedMessage([&] { gradient->get_colorKeys(); }));
            // One valid alpha key passes the key checks, so this call does reach the ended
            // gradient and raises.
            EXPECT_EQ("GetRef", RaisedMessage([&] { gradient->set_alphaKeys(AlphaKeys({{1.0f, 0.0f}})); }));
        });
    EXPECT_TRUE(ConsoleHas("Max number of color keys is 8 (given 9)"));
    EXPECT_TRUE(ConsoleHas("Max number of alpha keys is 8 (given 9)"));
    // The null came in through set_colorKeys, yet the message names SetKeys.
    EXPECT_TRUE(ConsoleHas("SetKeys: Invalid input ColorKey array"));
    EXPECT_TRUE(ConsoleHas("SetKeys: Invalid input AlphaKey array"));
}

TEST_F(GradientScriptAPITest, AGradientInAScriptFieldSurvivesTheFieldTransferOfACopy)
{
    InUpdate(
        [&]
        {
            GradientHolder* holder = AddComponentOnNew<GradientHolder>("Holder");
            ASSERT_NE(holder, nullptr);
            holder->gradient = api::Gradient::Create();
            // Three colour keys with one off centre, and two different alphas, make the gradient
            // differ from the default, so a copy that merely got a fresh gradient would fail.
            holder->gradient->SetKeys(
                ColorKeys({{api::Color(1, 0, 0), 0.0f}, {api::Color(0, 1, 0), 0.25f}, {api::Color(0, 0, 1), 1.0f}}),
                AlphaKeys({{0.2f, 0.0f}, {0.8f, 1.0f}}));
            auto* copy = dynamic_cast<api::GameObject*>(api::Object::Instantiate(holder->get_gameObject()));
            ASSERT_NE(copy, nullptr);
            auto* copied = copy->GetComponent<GradientHolder>();
            ASSERT_NE(copied, nullptr);
            ASSERT_NE(copied->gradient, nullptr);
            // The copy must own a gradient of its own and not share the holder's.
            EXPECT_NE(copied->gradient, holder->gradient);
            EXPECT_EQ(copied->gradient->get_colorKeys()->GetLength(), 3);
            // The times cover the colour keys at 0, 0.25 and 1, and one point inside each of the
            // two spans between them.
            for (float t : {0.0f, 0.1f, 0.25f, 0.6f, 1.0f})
            {
                const api::Color a = holder->gradient->Evaluate(t);
                const api::Color b = copied->gradient->Evaluate(t);
                // Equality is exact, because the same stored keys go through the same blend.
                EXPECT_EQ(a.r, b.r) << t;
                EXPECT_EQ(a.g, b.g) << t;
                EXPECT_EQ(a.b, b.b) << t;
                EXPECT_EQ(a.a, b.a) << t;
            }
        });
}
} // namespace
