// The screen audit in the browser (see audit-walker.js): the rest of its table at the largest text size.
'use strict';

require('./audit-walker').walkPart({ dimension: 2, from: 8 });
