#pragma once
// Offers the registration callbacks of this area's object classes (Font, with its class initialisation and
// clean-up) to the class registration lists.

void ProvideTextClassRegistrations();
