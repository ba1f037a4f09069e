#pragma once

// Lets member records travel in queued signals: the member model calls its
// observers on task and IM threads.
void RegisterClassMemberMetaTypes();
