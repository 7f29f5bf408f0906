// The layer's pending error number, open to the layer's own tests so that
// one process can run many cases. Programs read it only through CheckIO.
#pragma once

int PendingError();
void ClearPendingError();
