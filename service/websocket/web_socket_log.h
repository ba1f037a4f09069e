#pragma once

// Sends the WebSocket library's reasons for a failed or ended connection (of this
// program's own sockets and of the stand-ins it hosts) to the program's log, with
// secrets masked. Set once at start-up; the route outlives every socket.
void RouteWebSocketLog();
