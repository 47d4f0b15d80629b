// The movie controller's own answers without the engine: a touch disables exactly the pinch recognizers, so
// a pinch cannot zoom the movie.

#include "Classes/FullScreenMovie.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ZorvaVideoViewControllerTest, ATouchDisablesEveryEnabledRecognizerOfExactlyThePinchClass)
{
    auto controller = std::make_shared<ZorvaVideoViewController>("file:///m.mp4");
    GestureRecognizerState pinch{"UIPinchGestureRecognizer", true};
    GestureRecognizerState secondPinch{"UIPinchGestureRecognizer", true};
    GestureRecognizerState tap{"UITapGestureRecognizer", true};
    GestureRecognizerState subclass{"UIPinchGestureRecognizerSubclass", true};
    GestureRecognizerState disabledPan{"UIPanGestureRecognizer", false};
    std::vector<GestureRecognizerState*> recognizers = {&pinch, &tap, nullptr, &subclass, &disabledPan, &secondPinch};
    controller->touchesBegan(recognizers);
    EXPECT_FALSE(pinch.enabled);
    EXPECT_FALSE(secondPinch.enabled);
    EXPECT_TRUE(tap.enabled);
    EXPECT_TRUE(subclass.enabled);
    EXPECT_FALSE(disabledPan.enabled);
    // Nothing else about the movie changes.
    EXPECT_EQ(controller->GetMoviePlayer()->GetPlaybackState(), shell::MoviePlaybackState::kStopped);
}
} // namespace
