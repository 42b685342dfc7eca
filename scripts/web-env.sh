# The environment Debian's Emscripten runs in. Sourced by the web scripts.
# Its JavaScript tools load Debian's node modules (acorn), which a Node.js
# from outside Debian does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
