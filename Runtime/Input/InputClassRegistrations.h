#pragma once
// The input area's engine classes (TimeManager 5, InputManager 13) offer their registrations to the class
// registration lists; the shell calls this with the other areas' functions.
void ProvideInputClassRegistrations();
