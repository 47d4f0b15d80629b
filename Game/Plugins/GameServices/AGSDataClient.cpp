#include "Game/Plugins/GameServices/AGSDataClient.h"

void AGSDataClient::HandleDataNotification()
{
    if (dataNotificationEvent.HasHandlers())
        dataNotificationEvent.Raise();
}

void AGSDataClient::Synchronize() {}

void AGSDataClient::SynchronizeProgress() {}

void AGSDataClient::Flush() {}

void AGSDataClient::ResetForTests()
{
    dataNotificationEvent.Clear();
}

void AGSDataClient::DeclareScriptMembers(scripthost::ClassBuilder<AGSDataClient>& c)
{
    using D = AGSDataClient;
    c.Method<&D::Synchronize>("Synchronize")
        .Method<&D::SynchronizeProgress>("SynchronizeProgress")
        .Method<&D::Flush>("Flush");
}

void AGSDataWrapper3::TestHandle() const
{
    // A real service would refuse a released handle here; there is nothing to refuse.
}
