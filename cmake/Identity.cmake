# The game's names and addresses, in one place: the menu entry, the AppStream metainfo, the window's class,
# the package's maintainer and the forum and chat buttons all take them from here. The values below are
# placeholders (example.org is reserved for examples): set them for a release, here or with -D on the
# cmake line.
set(GRIDFIGHTER_APP_ID "org.example.gridfighter" CACHE STRING
    "Reverse-domain name of the game: the menu entry's file, the icons, the metainfo and the window's class")
set(GRIDFIGHTER_MAINTAINER "gridfighter developers <gridfighter@example.org>" CACHE STRING
    "Who answers for the Debian package (its Maintainer field), as Name <address>")
set(GRIDFIGHTER_HOMEPAGE "https://example.org/gridfighter" CACHE STRING
    "The game's home page, named in the metainfo; its screenshots are published below it")
set(GRIDFIGHTER_SCREENSHOTS_URL "${GRIDFIGHTER_HOMEPAGE}/screenshots" CACHE STRING
    "Where docs/images/title.png and combat.png are published, for a software centre to show")
set(GRIDFIGHTER_CAFE_URL "https://example.org/gridfighter/forum" CACHE STRING "Players' forum web address")
set(GRIDFIGHTER_CHAT_URL "https://example.org/gridfighter/chat" CACHE STRING "Players' chat room web address")
