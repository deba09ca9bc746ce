// Anchors the precompiled test headers; nothing else lives here.
