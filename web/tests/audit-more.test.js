// The screen audit in the browser (see audit-walker.js): the rest of its table in Korean, from the tutorial
// played again after a defeat, with one path walked twice.
'use strict';

require('./audit-walker').walkPart({ dimension: 0, from: 8, again: true });
