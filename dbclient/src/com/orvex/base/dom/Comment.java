package com.orvex.base.dom;

/**
 * The Comment interface of the W3C DOM Level 1 Core, as the database client carries it.
 */
public interface Comment extends CharacterData {
}
