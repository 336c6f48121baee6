// The screen audit in the browser (see audit-walker.js): the rest of its table in English.
'use strict';

require('./audit-walker').walkPart({ dimension: 1, from: 8 });
