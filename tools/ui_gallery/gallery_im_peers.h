#pragma once

// The IM pages' peers: the user cache asks a service the gallery does not run,
// so every demo account's profile is answered at once from one table, as a warm
// cache does, and the IM model reads that cache as the program's does.
void AnswerDemoPeersAtOnce();
