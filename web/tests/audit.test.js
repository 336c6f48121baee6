// The screen audit in the browser (see audit-walker.js): a fresh start, the tutorial skipped at each of its
// steps and played again from the map and from a combat, in Korean.
'use strict';

require('./audit-walker').walkPart({ dimension: 0, from: 0, to: 8 });
